#pragma once

#include <string>

namespace engine {
class Node;
}

// One-line JSON views of the running game for the automation mode.
class Inspector {
public:
    // The node and its subtree; "null" for no node.
    static std::string dumpTree(engine::Node* root);
    // Every GameData field, arrays whole.
    static std::string dumpGameData();
    // Every stored user default.
    static std::string dumpDefaults();
    // RTTI class name without namespaces.
    static std::string className(const engine::Node* node);
};
