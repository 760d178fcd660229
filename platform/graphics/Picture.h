#pragma once

#include "platform/graphics/Graphic.h"

#include <memory>
#include <string>

class TBitmap;
class TIcon;
class TMetafile;

// Holds one graphic of any class (or none).
//
// Stream form (the "Data" value a component stream keeps): the graphic's class name as a short string
// (one length byte, then the name), followed by the graphic's own bytes; no graphic is an empty name.
class TPicture : public TPersistent {
    QVX_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    // The graphic, or null.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Holds a copy of value (of the same class); null clears the picture.
    void SetGraphic(const TGraphic* Value);
    // The graphic as that class; a picture holding something else is cleared and given a new empty one.
    TBitmap& Bitmap();
    TIcon& Icon();
    TMetafile& Metafile();

    int32_t Width() const;
    int32_t Height() const;

    // TPicture and TGraphic sources are copied; null clears.
    void Assign(TPersistent* Source) override;

    // The class comes from the extension (.bmp, .ico, .cur, .emf, .wmf, .jpg, .jpeg, .jpe, .jfif; any
    // case); an unknown one raises EInvalidGraphic "Unknown picture file extension (.%s)". A file that
    // fails to load leaves the picture as it was.
    void LoadFromFile(const std::string& FileName);
    // Saves the graphic's own form; nothing for an empty picture.
    void SaveToFile(const std::string& FileName) const;

    // The stream form; ReadData reads to the end of the stream. An unknown class name raises
    // EInvalidGraphic and, like bad graphic data, leaves the picture as it was.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

    TNotifyEvent OnChange;

protected:
    void AssignTo(TPersistent* Dest) override;
    // The binary value "Data" of component streams, in the stream form above.
    void DefineProperties(TFiler& Filer) override;

private:
    void Take(std::unique_ptr<TGraphic> Graphic);
    void Changed();

    std::unique_ptr<TGraphic> FGraphic;
};
