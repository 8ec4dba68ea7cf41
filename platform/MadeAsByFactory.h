#pragma once
// Objects built directly that read their properties' defaults once, as a factory's do.

#include "platform/Classes.h"

#include <exception>
#include <utility>

namespace Classes {

// Makes an object of class T with new, as a registered factory makes its objects: after the
// first object made here with these argument types, the constructors read the properties only
// at the last level that records them all. For classes whose constructors record as often
// whatever the arguments.
template <typename T, typename... Args>
T *Make(Args &&...args)
{
    static TPersistent::TRecordPlan plan;
    TPersistent::TMaking making(plan);
    T *made = new T(std::forward<Args>(args)...);
    making.Made(made);
    return made;
}

// Held while a member of class T is built in its place. A member's initialiser is one full
// expression, so a temporary made in it lives until the member is built; the first object
// built after it (the member, as its constructor takes nothing else that is persistent) is
// the one it watches. Left as made when the member's constructor throws.
template <typename T>
class TMakingMember {
public:
    TMakingMember() : making_(Plan()) {}
    ~TMakingMember()
    {
        if (std::uncaught_exceptions() == exceptions_)
            making_.Made(nullptr);
    }
    TMakingMember(const TMakingMember &) = delete;
    TMakingMember &operator=(const TMakingMember &) = delete;

private:
    static TPersistent::TRecordPlan &Plan()
    {
        static TPersistent::TRecordPlan plan;
        return plan;
    }
    TPersistent::TMaking making_;
    int exceptions_ = std::uncaught_exceptions();
};

// The argument of a member of class T's constructor, handed on; the member then records as
// the objects Make builds: "Grid(Classes::MemberArgument<TAxisGridPen>(onChange))".
template <typename T, typename Arg>
Arg &&MemberArgument(Arg &&arg, TMakingMember<T> && = TMakingMember<T>())
{
    return std::forward<Arg>(arg);
}

} // namespace Classes
