// Objects that a piece of work on this thread still means to touch later (a stream's
// pending references), told when one of them is destroyed first. Watches nest: an inner
// watch passes what it hears on to the one it was opened under.
#pragma once

namespace ObjectWatch {

class TWatch {
public:
    TWatch();
    virtual ~TWatch();
    TWatch(const TWatch &) = delete;
    TWatch &operator=(const TWatch &) = delete;

    // The object's own destructor runs; it is not to be touched from now on.
    virtual void Destroyed(const void *Object) = 0;

private:
    friend void Destroying(const void *Object);
    TWatch *outer_;
};

// Called by every object's destructor: tells the watches open on this thread.
void Destroying(const void *Object);

} // namespace ObjectWatch
