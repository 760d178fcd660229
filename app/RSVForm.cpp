/*
 * Builds the hidden host form in code: a style sheet and a document viewer, both owned by the
 * form, with the viewer parented to it and drawing with that style sheet. The RTF reading modes
 * are then applied.
 */
#include "app/RSVForm.h"

#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"

TRSVForm* RSVForm = nullptr;

TRSVForm::TRSVForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("RSVForm");
    SetVisible(false);

    DVStyle1 = new TDVStyle(this);
    DVStyle1->SetName("DVStyle1");

    DocView1 = new TDocView(this);
    DocView1->SetName("DocView1");
    DocView1->SetParent(this);
    DocView1->SetDoInPaletteMode(dvpaCreateCopies);
    DocView1->SetDVFOptions(
        {dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveBinary, dvfoSaveTextStyles, dvfoSaveParaStyles});
    DocView1->SetStyle(DVStyle1);
    ApplyRTFReadingModes();
}

TRSVForm::~TRSVForm() = default;

void TRSVForm::ApplyRTFReadingModes()
{
    // This is null while no RTF reader is registered, and then nothing is set, so the call has to
    // be made again once the reader exists.
    if (TDVRTFReading* Reading = DocView1->GetRTFReadProperties()) {
        Reading->TextStyleMode = dvrsAddIfNeeded;
        Reading->ParaStyleMode = dvrsAddIfNeeded;
    }
}
