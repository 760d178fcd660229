#pragma once

#include "platform/ui/Form.h"

class TButton;
class TLabel;
class TPanel;

// The about box: the product's name as a shadowed title, the program's version and the credits.
// Made once at start-up and shown again whenever asked for.
class TAboutBox : public TForm {
    QVX_CLASS(TAboutBox, TForm)
public:
    explicit TAboutBox(TComponent* AOwner);
    ~TAboutBox() override;

    // The title three times, black, lime and green, slightly apart.
    TLabel* Title1 = nullptr;
    TLabel* Title2 = nullptr;
    TLabel* Title3 = nullptr;
    TLabel* Version = nullptr;
    TPanel* CreditsPanel = nullptr;
    TButton* OKButton = nullptr;

    // Shows the version as it is now.
    void FormShow(TObject* Sender);
};

// The application's about box, made at start-up.
extern TAboutBox* AboutBox;
