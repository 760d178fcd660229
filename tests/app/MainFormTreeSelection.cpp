/*
 * Lets tests drive the main window's tree by a node's text: select the node directly, click the
 * centre of its label as a person would, or run the tree's pop-up handler on the current
 * selection. Each lookup scans the flat node list and reports a test failure, then does nothing
 * more, when no node has the text.
 */
#include "tests/app/MainFormTreeSelection.h"

#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "controls/TreeEx.h"
#include "platform/ui/Menus.h"
#include "tests/app/PersonInput.h"

namespace {

TTreeExNode* NodeWithText(TMainForm& Form, const std::string& Text)
{
    TTreeExNodes* nodes = Form.TreeEx1->Items();
    for (int32_t i = 0; i < nodes->GetCount(); ++i)
        if (nodes->GetItem(i)->Text() == Text)
            return nodes->GetItem(i);
    ADD_FAILURE() << "no node " << Text;
    return nullptr;
}

} // namespace

void SelectTreeNode(TMainForm& Form, const std::string& Text)
{
    if (TTreeExNode* node = NodeWithText(Form, Text))
        Form.TreeEx1->SetSelected(node);
}

void ClickTreeNode(TMainForm& Form, const std::string& Text)
{
    if (TTreeExNode* node = NodeWithText(Form, Text)) {
        const TRect label = node->DisplayRect(true);
        // The click point is the label's midpoint: Left 10, Right 50, Top 4 and Bottom 20 give
        // (30, 12).
        PersonClick(Form.TreeEx1->Widget(),
                    QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
    }
}

void OpenTreePopupMenu(TMainForm& Form)
{
    bool askParent = false;
    TPopupMenu* menu = nullptr;
    Form.TreeEx1GetPopupMenu(Form.TreeEx1, Form.TreeEx1->Selected(), askParent, menu);
}
