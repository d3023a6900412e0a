#pragma once

#include "webdata/engine/DefinitionNode.h"

#include <string>

namespace kelp {

// The tree as the engine sees it, for module authors and tests: one line per section, "{name}",
// followed by its own attributes in the order of their keys, then the keys that it inherits
// from enclosing sections, each marked "(inherited from {name})", then its child sections
// indented by four more spaces. A list reads "KEY = <item|item>".
std::string DescribeDefinitionTree(DefinitionNode& root);

// Every attribute of a list in the order of its keys, one "KEY = value" line each, indented.
std::string DescribeAttrList(AttrList* list, const std::string& indent);

} // namespace kelp
