#include "tests/app/MainFormTreeSelection.h"

#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "controls/TreeEx.h"
#include "platform/ui/Menus.h"

void SelectTreeNode(TMainForm& Form, const std::string& Text)
{
    TTreeExNodes* nodes = Form.TreeEx1->Items();
    for (int32_t i = 0; i < nodes->GetCount(); ++i)
        if (nodes->GetItem(i)->Text() == Text) {
            Form.TreeEx1->SetSelected(nodes->GetItem(i));
            return;
        }
    ADD_FAILURE() << "no node " << Text;
}

void OpenTreePopupMenu(TMainForm& Form)
{
    bool askParent = false;
    TPopupMenu* menu = nullptr;
    Form.TreeEx1GetPopupMenu(Form.TreeEx1, Form.TreeEx1->Selected(), askParent, menu);
}
