#pragma once

#include "platform/ui/Form.h"

class TDocView;
class TDVStyle;

// The hidden form that carries the program's rich-text viewer and its style sheet. It is made at
// start-up and never shown.
class TRSVForm : public TForm {
    QVX_CLASS(TRSVForm, TForm)
public:
    explicit TRSVForm(TComponent* AOwner);
    ~TRSVForm() override;

    TDocView* DocView1 = nullptr;
    TDVStyle* DVStyle1 = nullptr;

    // The viewer's RTF reading adds the styles a read text needs; applied once the RTF reader is
    // registered (the settings are made through it).
    void ApplyRTFReadingModes();
};

// The application's host form, made at start-up.
extern TRSVForm* RSVForm;
