#pragma once
// The records already copied while one object tree (or one record) is copied apart: a record held
// twice in the source is held twice by the copy too, as one new record.
#include <memory>
#include <unordered_map>

namespace eng {

class RecordCopies {
public:
    template <class E>
    std::shared_ptr<E> CopyOf(const std::shared_ptr<E>& source, bool& fresh) {
        auto& slot = made[source.get()];
        fresh = !slot;
        if (fresh) slot = std::make_shared<E>(*source);
        return std::static_pointer_cast<E>(slot);
    }

private:
    std::unordered_map<const void*, std::shared_ptr<void>> made;
};

}  // namespace eng
