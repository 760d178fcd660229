#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controls/TreeEx.h"
#include "tests/app/MainFormFixture.h"

// The main window with its tree's nodes found by their text.
class MainTreeFixture : public MainFormFixture {
protected:
    // The node with the text (a failure when there is none).
    TTreeExNode* Node(const std::string& Text)
    {
        TTreeExNodes* nodes = Form->TreeEx1->Items();
        for (int32_t i = 0; i < nodes->GetCount(); ++i)
            if (nodes->GetItem(i)->Text() == Text)
                return nodes->GetItem(i);
        ADD_FAILURE() << "no node " << Text;
        return nullptr;
    }
    void Select(const std::string& Text) { Form->TreeEx1->SetSelected(Node(Text)); }
};
