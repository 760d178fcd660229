/*
 * A graphic control that owns its TPicture and paints it into DestRect. The picture's OnChange is
 * routed to PictureChanged, which pushes the Transparent setting into the graphic, resizes the
 * control when AutoSize is on and repaints. FDrawing is set while Paint draws and while
 * PictureChanged sets the graphic's transparency, and PictureChanged returns at once while it is
 * set. This keeps change notifications raised by the control's own work from recursing. The
 * destructor detaches OnChange, because the picture outlives the destructor body.
 */
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdWidgets.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FControlStyle += csReplicatable;
    FWidth = 105;
    FHeight = 105;
    FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
}

TImage::~TImage()
{
    // The lambda captures this, and FPicture is destroyed only after this body, so nothing the
    // picture does then can call back into the control.
    FPicture->OnChange = nullptr;
}

TCanvas* TImage::Canvas()
{
    // An empty picture gets a bitmap of the control's size, so drawing on Canvas works at once.
    if (!FPicture->Graphic()) {
        TBitmap& bitmap = FPicture->Bitmap();
        bitmap.SetSize(Width(), Height());
    }
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    // A picture holding another kind of graphic cannot give a canvas.
    if (!bitmap)
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return &bitmap->Canvas();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    PictureChanged(this);
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::PictureChanged(TObject* Sender)
{
    // Skipped while Paint draws or while this method sets the graphic's transparency, so those
    // changes do not recurse here.
    if (FDrawing)
        return;
    TGraphic* graphic = FPicture->Graphic();
    if (graphic && graphic->Transparent() != FTransparent) {
        FDrawing = true;
        graphic->SetTransparent(FTransparent);
        FDrawing = false;
    }
    // AutoSize only resizes to a picture with a positive size; an empty picture keeps the
    // control's bounds.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

TRect TImage::DestRect() const
{
    int32_t w = FPicture->Width();
    int32_t h = FPicture->Height();
    const int32_t cw = Width();
    const int32_t ch = Height();
    // The picture is scaled when Stretch is on, or when Proportional is on and it is larger than
    // the control. For example, a 200×100 picture in a 105×105 proportional control gives aspect 2
    // and a size of 105×52 (52.5 truncated); centred, that becomes (0,26,105,78).
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            const double aspect = static_cast<double>(w) / h;
            if (w > h) {
                w = cw;
                h = static_cast<int32_t>(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int32_t>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<int32_t>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int32_t>(cw / aspect);
                }
            }
        } else {
            // Stretch without Proportional, or a picture with a zero side, fills the whole
            // control.
            w = cw;
            h = ch;
        }
    }
    TRect result = Rect(0, 0, w, h);
    // An unscaled picture larger than the control gives negative offsets, so its middle lies over
    // the control.
    if (FCenter) {
        const int32_t dx = (cw - w) / 2;
        const int32_t dy = (ch - h) / 2;
        result = Rect(dx, dy, dx + w, dy + h);
    }
    return result;
}

void TImage::Paint()
{
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty())
        return;
    // FDrawing is cleared on the exception path too, so later picture changes are not ignored.
    FDrawing = true;
    try {
        GetCanvas()->StretchDraw(DestRect(), *graphic);
    } catch (...) {
        FDrawing = false;
        throw;
    }
    FDrawing = false;
}

void TImage::DeclareProperties(TProperties<TImage>& P)
{
    // The defaults match the fields' initial values.
    P.Boolean("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
    P.Boolean("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    P.Object("Picture", &TImage::Picture, &TImage::SetPicture);
    P.Boolean("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
    P.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    P.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}
