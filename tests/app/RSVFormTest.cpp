/*
 * Checks that TRSVForm builds a hidden form holding the DocView1 viewer tied to the DVStyle1 style
 * sheet, with fixed save options. It also checks that the viewer's RTF reading settings exist only
 * while a reader factory is registered. TRecordingReading reads nothing, so the second test can
 * register it and look only at the settings the form applies.
 */
#include "app/RSVForm.h"

#include <gtest/gtest.h>

#include <memory>

#include "richtext/core/DVStyle.h"
#include "richtext/core/DocView.h"

namespace {

// Settings a registered RTF reader would make; reading is not part of these tests.
class TRecordingReading : public TDVRTFReading {
public:
    // Reports no item read through ItemNo = -1 and returns 0 without touching the stream.
    int32_t ReadRTFFromStream(TStream&, TCustomDVData*, int32_t& ItemNo) override
    {
        ItemNo = -1;
        return 0;
    }
};

} // namespace

TEST(RSVForm, CarriesAHiddenViewerWithItsStyleSheet)
{
    TRSVForm Form(nullptr);
    EXPECT_FALSE(Form.Visible());
    ASSERT_EQ(Form.FindComponent("DocView1"), Form.DocView1);
    ASSERT_EQ(Form.FindComponent("DVStyle1"), Form.DVStyle1);
    EXPECT_EQ(Form.DocView1->Style(), Form.DVStyle1);
    EXPECT_EQ(Form.DocView1->Parent(), &Form);
    EXPECT_EQ(Form.DocView1->DoInPaletteMode(), dvpaCreateCopies);
    EXPECT_EQ(Form.DocView1->DVFOptions(),
              (TDVFOptions{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoSaveBinary, dvfoSaveTextStyles,
                           dvfoSaveParaStyles}));
    EXPECT_EQ(Form.DocView1->NoStyleText(),
              "Style is not defined\rCreate a TDVStyle object and assign it to DocView1.Style");
}

TEST(RSVForm, RTFReadingAddsTheStylesItNeedsOnceAReaderIsRegistered)
{
    // The previous factory is kept and put back at the end, so later tests see the same
    // registration as before.
    TDVRTFReadingFactory Previous =
        SetRTFReadingFactory([] { return std::make_unique<TRecordingReading>(); });
    {
        TRSVForm Form(nullptr);
        TDVRTFReading* Reading = Form.DocView1->GetRTFReadProperties();
        ASSERT_NE(Reading, nullptr);
        EXPECT_EQ(Reading->TextStyleMode, dvrsAddIfNeeded);
        EXPECT_EQ(Reading->ParaStyleMode, dvrsAddIfNeeded);
    }
    // Without a reader there are no settings to make.
    SetRTFReadingFactory(nullptr);
    {
        TRSVForm Form(nullptr);
        EXPECT_EQ(Form.DocView1->GetRTFReadProperties(), nullptr);
        EXPECT_FALSE(Form.DocView1->HasRTFReadProperties());
    }
    // Restores the registration that was in place before this test.
    SetRTFReadingFactory(Previous);
}
