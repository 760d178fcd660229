#pragma once

#include <string>

class TMainForm;

// Selects the main window's tree node with the text (a test failure when there is none). Kept apart
// from the tree's header, whose names clash with the rich edit's in one translation unit.
void SelectTreeNode(TMainForm& Form, const std::string& Text);

// A person's click on the label of the node with the text.
void ClickTreeNode(TMainForm& Form, const std::string& Text);

// What the tree does before it shows its pop-up menu on the selected node.
void OpenTreePopupMenu(TMainForm& Form);
