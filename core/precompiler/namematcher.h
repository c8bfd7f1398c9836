#pragma once
// Finds every occurrence of many names in a text in one pass over it (an
// Aho-Corasick automaton over the names' bytes), whatever characters the
// names are made of: the define stage looks up all its names in a line at
// once instead of one search per name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TNameMatcher {
public:
    // The names must be distinct and not empty; a name's number is its index.
    explicit TNameMatcher(const std::vector<std::string> &names);

    // Calls found(name, start) for every occurrence of a name in the text,
    // overlapping ones included, ordered by where they end. A name that ends
    // at the same place as a longer one is reported after it.
    template <typename Found>
    void scan(std::string_view text, Found &&found) const
    {
        int state = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            state = next(state, static_cast<unsigned char>(text[i]));
            for (int node = FNodes[static_cast<std::size_t>(state)].name >= 0
                                ? state
                                : FNodes[static_cast<std::size_t>(state)].output;
                 node > 0; node = FNodes[static_cast<std::size_t>(node)].output) {
                const TNode &hit = FNodes[static_cast<std::size_t>(node)];
                found(static_cast<std::size_t>(hit.name), i + 1 - static_cast<std::size_t>(hit.depth));
            }
        }
    }

private:
    struct TNode {
        int fail = 0;    // the node of the longest proper suffix that is in the trie
        int output = 0;  // the nearest node on the fail chain that ends a name (0: none)
        int name = -1;   // the name that ends here
        int depth = 0;   // the length of the text that leads here
        int parent = 0;
        unsigned char byte = 0; // the byte from the parent
    };

    [[nodiscard]] int child(int node, unsigned char byte) const;
    // The state after reading the byte in the state.
    [[nodiscard]] int next(int state, unsigned char byte) const;

    std::vector<TNode> FNodes;                      // 0 is the root
    std::unordered_map<std::uint64_t, int> FEdges;  // node << 8 | byte -> child
    std::vector<int> FRoot;                         // the root's children by byte (0: none)
};
