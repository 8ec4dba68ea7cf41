// Pictures drawn before, found again by everything that decided their pixels: the ones used
// latest are kept first, and the oldest go once the bytes kept pass a limit. What a key holds
// is its owner's; it has a `hash` member and an `operator==` that compares every field.
#pragma once

#include <QImage>

#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace KeptPictures {

template <class TKey>
class TStore {
public:
    explicit TStore(qsizetype Limit) : limit_(Limit) {}

    // The picture kept for a key equal to Key, made the latest used; null for none.
    const QImage *Find(const TKey &Key)
    {
        const auto [from, to] = index_.equal_range(Key.hash);
        for (auto it = from; it != to; ++it)
            if (it->second->key == Key) {
                order_.splice(order_.begin(), order_, it->second);
                return &order_.front().picture;
            }
        return nullptr;
    }

    // Keeps Picture for Key, counted as Size bytes (the picture and what its key holds).
    void Keep(TKey Key, QImage Picture, qsizetype Size)
    {
        bytes_ += Size;
        const std::size_t hash = Key.hash;
        order_.push_front(TEntry{std::move(Key), std::move(Picture), Size});
        index_.emplace(hash, order_.begin());
        while (bytes_ > limit_ && order_.size() > 1) {
            auto last = std::prev(order_.end());
            const auto [from, to] = index_.equal_range(last->key.hash);
            for (auto it = from; it != to; ++it)
                if (it->second == last) {
                    index_.erase(it);
                    break;
                }
            bytes_ -= last->size;
            order_.erase(last);
        }
    }

    void Clear()
    {
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }

    qsizetype Limit() const { return limit_; }

private:
    struct TEntry {
        TKey key;
        QImage picture;
        qsizetype size;
    };
    using TOrder = std::list<TEntry>;

    qsizetype limit_;
    TOrder order_;
    std::unordered_multimap<std::size_t, typename TOrder::iterator> index_;
    qsizetype bytes_ = 0;
};

} // namespace KeptPictures
