/*
 * Keeps a window's embedded objects in a map keyed by id and gives each object the image it is
 * drawn with. Ids start at 1 and only grow; Clear empties the map but leaves the counter, so ids
 * are never reused.
 */
#include "platform/richedit/RichEditObjects.h"

#include <QColor>
#include <QPainter>

TRichEditObject::TRichEditObject() = default;
TRichEditObject::~TRichEditObject() = default;

QImage TRichEditObject::DisplayImage() const
{
    if (!Picture.isNull())
        return Picture.scaled(Size);
    // Without a picture, the object is drawn as a light box with a grey one-pixel frame. The size
    // is raised to at least 2x2 so the frame still fits.
    QImage box(Size.expandedTo(QSize(2, 2)), QImage::Format_RGB32);
    box.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&box);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, box.width() - 1, box.height() - 1);
    return box;
}

int TRichEditObjects::Add(std::shared_ptr<TRichEditObject> Object)
{
    const int id = FNextId++;
    FObjects.emplace(id, std::move(Object));
    return id;
}

TRichEditObject* TRichEditObjects::Find(int Id) const
{
    const auto it = FObjects.find(Id);
    return it != FObjects.end() ? it->second.get() : nullptr;
}
