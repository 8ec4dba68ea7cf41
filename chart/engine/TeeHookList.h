#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// The listeners of one drawing, sizing or value step of a chart, an axis, a legend or a series.
// Each listener joins under a key of its own (normally the tool itself) and leaves by that key only,
// so tools of one kind on one object never undo one another, and freeing them in any order leaves
// the others hooked. Calls run in joining order; a listener that leaves (or is freed) while the list
// is being called is not called any more, and one that joins meanwhile is first called next time.
template <class... Args>
class TTeeHookList {
public:
    using Handler = std::function<void(Args...)>;

    // Joins, or replaces the handler of a key already in the list (keeping its place).
    void Add(const void *Key, Handler H)
    {
        if (!Key || !H)
            return;
        for (Entry &e : entries_)
            if (e.key == Key) {
                e.handler = std::move(H);
                return;
            }
        entries_.push_back(Entry{Key, std::move(H)});
    }

    // Leaves; true when the key was in the list.
    bool Remove(const void *Key)
    {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [Key](const Entry &e) { return e.key == Key; });
        if (it == entries_.end())
            return false;
        entries_.erase(it);
        return true;
    }

    bool Contains(const void *Key) const
    {
        return std::any_of(entries_.begin(), entries_.end(), [Key](const Entry &e) { return e.key == Key; });
    }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    // Arguments passed by reference (sizes) are handed from one listener to the next.
    void Call(Args... args) const
    {
        if (entries_.empty())
            return;
        std::vector<const void *> keys;
        keys.reserve(entries_.size());
        for (const Entry &e : entries_)
            keys.push_back(e.key);
        for (const void *key : keys) {
            // A copy: the listener may leave while it runs, which frees the list's own handler.
            Handler h;
            for (const Entry &e : entries_)
                if (e.key == key) {
                    h = e.handler;
                    break;
                }
            if (h)
                h(args...);
        }
    }

private:
    struct Entry {
        const void *key;
        Handler handler;
    };
    std::vector<Entry> entries_;
};
