#pragma once

#include <QByteArray>
#include <QTextCharFormat>

#include <cstdint>
#include <string>

class QTextDocument;
class TGraphic;

// Pictures in the text. A picture is one image character whose format carries the picture's own bytes
// and the size it is shown at in twips; the document draws it from a resource named after the bytes.

// The largest side a picture is shown at, twips (22 inches); a picture keeps the size it was given
// beyond it, to be written back.
inline constexpr int32_t MaxShownPictureTwips = 31680;

// A picture as RTF brought it: its bytes in their own format (Kind "png", "jpeg", "dib", "wmf" or
// "emf"), its own size (pixels; a metafile's in hundredths of a millimetre) and a metafile's mapping
// mode, and for a bitmap and a metafile the PNG the window shows of it.
struct TPictureData {
    QByteArray Bytes;
    QByteArray Kind = "png";
    int32_t OwnWidth = 0;
    int32_t OwnHeight = 0;
    int32_t MapMode = 0;
    QByteArray Shown;
};

bool IsPictureFormat(const QTextCharFormat& Format);
// The format of Picture shown WidthTwips x HeightTwips (each side at most MaxShownPictureTwips on the
// screen), on top of the text format Base.
QTextCharFormat PictureFormat(const QTextCharFormat& Base, const TPictureData& Picture, int32_t WidthTwips,
                              int32_t HeightTwips);
TPictureData PictureDataOf(const QTextCharFormat& Format);
// Makes the picture of Format drawable in Document (nothing for other formats).
void AddPictureResource(QTextDocument& Document, const QTextCharFormat& Format);

// A graphic read from RTF as PNG bytes of Width x Height pixels; empty when it has nothing to show.
QByteArray PictureBytes(const TGraphic& Graphic, int32_t Width, int32_t Height);
