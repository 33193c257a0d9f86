#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace catalog {

// One node of a company's organisation tree. A node that is not found reads as this default: no name,
// level 0 and no parent.
struct TOrganisationNode {
    QString Name;
    int Level = 0;
    std::int32_t Parent = 0;
};

// One node of an organisation tree with its level's name, by company, tree, tree identifier and node
// (parameters P_COD_EMPR, P_COD_ARBO, P_IDE_ARBO, P_RMT_ANIV).
const QString& OrganisationNodeSql();

// The name of the node's ancestor (the node itself included) whose level is levelSought, or of the node
// itself when levelSought is -1. When no node on the way up has that level, the answer is the start
// node's name: the walk stops at a node without parent (0) and also at a node it has already met, so that
// a cycle in the tree's data ends it as the root does.
QString OrganisationUnitName(std::int32_t startNode, int levelSought,
                             const std::function<TOrganisationNode(std::int32_t node)>& openNode);

} // namespace catalog
