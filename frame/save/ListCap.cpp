/*
 * Finds the largest common list length at which a JSON text meets the save limits, and cuts its
 * lists to such a length. The text is parsed once and flattened into a Shape, on which a binary
 * search measures each candidate cap without writing text. Cut then works on a freshly parsed
 * tree.
 */
#include "frame/save/ListCap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/save/SaveLimits.h"

namespace offroad {

namespace {

using Tree = nlohmann::ordered_json;

// The text's tree flattened, each container's children side by side, with what every scalar and
// key adds to the dumped text, so that a cap is measured without dumping anything.
struct Shape {
    struct Node {
        enum class Kind : uint8_t { Scalar, List, Object } kind = Kind::Scalar;
        size_t ownBytes = 0;  // a scalar's text; an object's keys with their quotes and colons
        size_t first = 0;
        size_t count = 0;
    };
    std::vector<Node> nodes;

    void Add(size_t at, const Tree& value) {
        Node& node = nodes[at];
        if (value.is_array()) node.kind = Node::Kind::List;
        else if (value.is_object()) node.kind = Node::Kind::Object;
        else {
            node.ownBytes = value.dump().size();
            return;
        }
        // Room for all children is made before descending, so siblings stay adjacent:
        // {"a":[1,2],"b":3} puts the root at 0, its members at 1 and 2, the numbers at 3 and 4.
        // The resize can move the nodes, so the reference is not used after it.
        node.first = nodes.size();
        node.count = value.size();
        nodes.resize(nodes.size() + value.size());
        size_t child = nodes[at].first;
        if (value.is_object()) {
            for (const auto& [key, member] : value.items()) {
                nodes[at].ownBytes += Tree(key).dump().size() + 1;
                Add(child++, member);
            }
        } else {
            for (const auto& element : value) Add(child++, element);
        }
    }
};

struct Measure {
    size_t bytes = 0;
    size_t values = 0;  // as SaveLimits::CountValuesUpTo counts them: one, then one per comma and bracket
    size_t entries = 0;
    size_t longest = 0;
};

// Example: [10,20,30] at cap 2 gives 2 bracket bytes, 1 comma and 4 digits, so 7 bytes, with 2
// entries. Objects keep all their members.
Measure Measured(const Shape& shape, size_t at, size_t cap) {
    const Shape::Node& node = shape.nodes[at];
    Measure m;
    m.bytes = node.ownBytes;
    if (node.kind == Shape::Node::Kind::Scalar) return m;
    const size_t kept = node.kind == Shape::Node::Kind::List ? std::min(node.count, cap) : node.count;
    m.bytes += 2 + (kept > 0 ? kept - 1 : 0);
    m.values = 1 + (kept > 0 ? kept - 1 : 0);
    if (node.kind == Shape::Node::Kind::List) {
        m.entries = kept;
        m.longest = kept;
    }
    for (size_t i = 0; i < kept; ++i) {
        const Measure child = Measured(shape, node.first + i, cap);
        m.bytes += child.bytes;
        m.values += child.values;
        m.entries += child.entries;
        m.longest = std::max(m.longest, child.longest);
    }
    return m;
}

bool Fits(const Shape& shape, size_t cap) {
    const Measure m = Measured(shape, 0, cap);
    // Adds the leading one of the count, which Measured leaves out.
    return m.bytes <= SaveLimits::maxTextBytes && m.values + 1 <= SaveLimits::maxValues &&
           m.entries <= SaveLimits::maxAllListEntries && m.longest <= SaveLimits::maxListEntries;
}

void CutTree(Tree& value, size_t cap) {
    // Cutting before descending spares the dropped entries a visit.
    if (value.is_array() && value.size() > cap) value.erase(value.begin() + static_cast<std::ptrdiff_t>(cap), value.end());
    if (value.is_structured())
        for (auto& child : value) CutTree(child, cap);
}

}  // namespace

// The text must be valid JSON, since the parse throws otherwise. No value means that even empty
// lists leave it too large.
std::optional<size_t> ListCap::LargestThatFits(std::string_view text) {
    const Tree tree = Tree::parse(text);
    Shape shape;
    shape.nodes.resize(1);
    shape.Add(0, tree);
    if (!Fits(shape, 0)) return std::nullopt;
    size_t longest = 0;
    for (const auto& node : shape.nodes)
        if (node.kind == Shape::Node::Kind::List) longest = std::max(longest, node.count);
    // Fits(cap) holds at low and, once past the largest, never again.
    size_t low = 0, high = longest;
    while (low < high) {
        // Rounding up keeps the search moving: with low 3 and high 4, rounding down would try 3
        // forever.
        const size_t mid = low + (high - low + 1) / 2;
        if (Fits(shape, mid)) low = mid;
        else high = mid - 1;
    }
    return low;
}

std::string ListCap::Cut(std::string_view text, size_t cap) {
    Tree tree = Tree::parse(text);
    CutTree(tree, cap);
    // Written without indentation, matching the bytes Measured counts.
    return tree.dump(-1, ' ', false, Tree::error_handler_t::replace);
}

}  // namespace offroad
