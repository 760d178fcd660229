#pragma once

#include <QByteArray>
#include <QTextCharFormat>

#include <cstdint>
#include <string>

class QTextDocument;
class TGraphic;

// Pictures in the text. A picture is one image character whose format carries the picture as PNG
// bytes and its size in twips; the document draws it from a resource named after the bytes.

bool IsPictureFormat(const QTextCharFormat& Format);
// The format of a picture of Png bytes shown WidthTwips x HeightTwips, on top of the text format Base.
QTextCharFormat PictureFormat(const QTextCharFormat& Base, const QByteArray& Png, int32_t WidthTwips,
                              int32_t HeightTwips);
// Makes the picture of Format drawable in Document (nothing for other formats).
void AddPictureResource(QTextDocument& Document, const QTextCharFormat& Format);

// A graphic read from RTF as PNG bytes of Width x Height pixels; empty when it has nothing to show.
QByteArray PictureBytes(const TGraphic& Graphic, int32_t Width, int32_t Height);
