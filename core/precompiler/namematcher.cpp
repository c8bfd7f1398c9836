/*
 * Builds an Aho-Corasick automaton. The constructor puts each name into a trie: the root's
 * children sit in a 256-entry table and deeper edges sit in a hash map keyed by node and byte. It
 * then sets the fail and output links in order of depth. next follows fail links until a child
 * exists, and scan walks the text with next and the output chain.
 */
#include "precompiler/namematcher.h"

#include <algorithm>

namespace {

std::uint64_t edgeKey(int node, unsigned char byte)
{
    // The byte takes the low 8 bits and the node sits above it, so every (node, byte) pair gets
    // its own key.
    return static_cast<std::uint64_t>(node) << 8 | byte;
}

} // namespace

TNameMatcher::TNameMatcher(const std::vector<std::string> &names) : FNodes(1), FRoot(256, 0)
{
    std::size_t bytes = 0;
    for (const std::string &name : names)
        bytes += name.size();
    // Each name byte adds at most one node, so the total length plus the root bounds the node
    // count and avoids reallocations.
    FNodes.reserve(bytes + 1);
    FEdges.reserve(bytes);
    // The trie of the names.
    for (std::size_t index = 0; index < names.size(); ++index) {
        int node = 0;
        for (char c : names[index]) {
            const auto byte = static_cast<unsigned char>(c);
            int to = child(node, byte);
            if (to == 0) {
                to = static_cast<int>(FNodes.size());
                TNode added;
                added.depth = FNodes[static_cast<std::size_t>(node)].depth + 1;
                added.parent = node;
                added.byte = byte;
                FNodes.push_back(added);
                if (node == 0)
                    FRoot[byte] = to;
                else
                    FEdges.emplace(edgeKey(node, byte), to);
            }
            node = to;
        }
        FNodes[static_cast<std::size_t>(node)].name = static_cast<int>(index);
    }
    // Fail and output links, shallower nodes first: a node's fail link is the
    // state its parent's fail link goes to with the node's byte.
    std::vector<int> byDepth(FNodes.size() - 1);
    for (std::size_t i = 1; i < FNodes.size(); ++i)
        byDepth[i - 1] = static_cast<int>(i);
    // stable_sort keeps creation order within a depth. A parent is always one level shallower, so
    // its fail link is already set when its child is reached.
    std::stable_sort(byDepth.begin(), byDepth.end(), [this](int a, int b) {
        return FNodes[static_cast<std::size_t>(a)].depth < FNodes[static_cast<std::size_t>(b)].depth;
    });
    for (int node : byDepth) {
        TNode &n = FNodes[static_cast<std::size_t>(node)];
        n.fail = n.parent == 0 ? 0 : next(FNodes[static_cast<std::size_t>(n.parent)].fail, n.byte);
        const TNode &fail = FNodes[static_cast<std::size_t>(n.fail)];
        // The output chain links the name-ending nodes among the suffixes. With the names "he" and
        // "she", the node for "she" fails to "he", which ends a name, so its output is that node.
        n.output = fail.name >= 0 ? n.fail : fail.output;
    }
}

int TNameMatcher::child(int node, unsigned char byte) const
{
    if (node == 0)
        return FRoot[byte];
    const auto it = FEdges.find(edgeKey(node, byte));
    return it == FEdges.end() ? 0 : it->second;
}

int TNameMatcher::next(int state, unsigned char byte) const
{
    while (true) {
        if (const int to = child(state, byte); to != 0)
            return to;
        // With no child at the root, reading the byte leaves the automaton at the root.
        if (state == 0)
            return 0;
        state = FNodes[static_cast<std::size_t>(state)].fail;
    }
}
