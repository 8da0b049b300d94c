#pragma once
// A message's fields written once, as one function over a field walker: the writer walks them to
// encode the message, the reader to decode it, so that the two never disagree on the layout. A
// reader's step fails on a short field or a broken limit, and so does its Check; a writer's steps
// always pass.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Wire.h"

namespace eng::net {

class FieldWriter {
public:
    explicit FieldWriter(MessageKind kind) : w(kind) {}
    bool U8(uint8_t v) { return w.U8(v), true; }
    bool U16(uint16_t v) { return w.U16(v), true; }
    bool U32(uint32_t v) { return w.U32(v), true; }
    bool I32(int32_t v) { return w.I32(v), true; }
    bool F32(float v) { return w.F32(v), true; }
    bool Flag(bool v) { return U8(v ? 1 : 0); }
    template <class E>
    bool Enum(E v, E /*last*/) {
        return U8(static_cast<uint8_t>(v));
    }
    bool Str(const std::string& s, size_t /*maxLength*/) { return w.Str(s), true; }
    bool Bytes(const std::vector<uint8_t>& b, size_t /*maxLength*/) { return w.Bytes(b), true; }
    // A u8 count and that many bytes.
    bool ShortBytes(const std::vector<uint8_t>& b, size_t /*maxLength*/) {
        U8(static_cast<uint8_t>(b.size()));
        for (uint8_t v : b) U8(v);
        return true;
    }
    // A u16 count and each item through fields(walker, item).
    template <class T, class F>
    bool List(const std::vector<T>& items, size_t /*maxCount*/, F&& fields) {
        U16(static_cast<uint16_t>(items.size()));
        for (const T& item : items) fields(*this, item);
        return true;
    }
    bool Check(bool) { return true; }
    ByteWriter& raw() { return w; }
    std::vector<uint8_t> Finish() { return w.Finish(); }

private:
    ByteWriter w;
};

class FieldReader {
public:
    explicit FieldReader(std::span<const uint8_t> payload) : r(payload) {}
    bool U8(uint8_t& v) { return r.U8(v); }
    bool U16(uint16_t& v) { return r.U16(v); }
    bool U32(uint32_t& v) { return r.U32(v); }
    bool I32(int32_t& v) { return r.I32(v); }
    bool F32(float& v) { return r.F32(v); }
    bool Flag(bool& v) {
        uint8_t b = 0;
        if (!r.U8(b) || b > 1) return false;
        v = b != 0;
        return true;
    }
    template <class E>
    bool Enum(E& v, E last) {
        uint8_t b = 0;
        if (!r.U8(b) || b > static_cast<uint8_t>(last)) return false;
        v = static_cast<E>(b);
        return true;
    }
    bool Str(std::string& s, size_t maxLength) { return r.Str(s, maxLength); }
    bool Bytes(std::vector<uint8_t>& b, size_t maxLength) { return r.Bytes(b, maxLength); }
    bool ShortBytes(std::vector<uint8_t>& b, size_t maxLength) {
        uint8_t n = 0;
        if (!r.U8(n) || n > maxLength) return false;
        b.clear();
        for (uint8_t k = 0; k < n; ++k) {
            uint8_t v = 0;
            if (!r.U8(v)) return false;
            b.push_back(v);
        }
        return true;
    }
    // The count is checked before any item is read.
    template <class T, class F>
    bool List(std::vector<T>& items, size_t maxCount, F&& fields) {
        uint16_t n = 0;
        if (!r.U16(n) || n > maxCount) return false;
        items.clear();
        for (uint16_t i = 0; i < n; ++i) {
            T item;
            if (!fields(*this, item)) return false;
            items.push_back(std::move(item));
        }
        return true;
    }
    bool Check(bool ok) { return ok; }
    ByteReader& raw() { return r; }
    bool AtEnd() const { return r.AtEnd(); }

private:
    ByteReader r;
};

// The message of that kind with the fields fields(walker, message) walks.
template <class M, class F>
std::vector<uint8_t> EncodeFields(MessageKind kind, const M& m, F&& fields) {
    FieldWriter w(kind);
    fields(w, m);
    return w.Finish();
}

// The message read through the same fields; nothing when one fails or bytes are left over.
template <class M, class F>
std::optional<M> DecodeFields(const Frame& f, F&& fields) {
    M m{};
    FieldReader r(f.payload);
    if (!fields(r, m) || !r.AtEnd()) return std::nullopt;
    return m;
}

}  // namespace eng::net
