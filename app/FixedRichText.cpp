/*
 * Creates a read-only rich edit and fills it from a compiled-in Qt resource. The bytes are read
 * whole and wrapped in a memory stream, and LoadFromStream parses them. When the resource cannot
 * be opened, a fixed notice replaces the content.
 */
#include "app/FixedRichText.h"

#include <QFile>

#include "app/NamedControl.h"
#include "controls/RichEdit.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/Stream.h"

TExRichEdit* NewFixedRichText(TComponent* Owner, TWinControl* Parent, const std::string& Name,
                              const std::string& ResourceName)
{
    auto* text = NewControl<TExRichEdit>(Owner, Parent, Name, alClient);
    text->SetReadOnly(true);
    text->SetScrollBars(ssVertical);
    QFile file(QString::fromStdString(":/qvx/" + ResourceName));
    if (!file.open(QIODevice::ReadOnly)) {
        text->SetText("Obsah není k dispozici."_cp1250);
        return text;
    }
    const QByteArray bytes = file.readAll();
    TMemoryStream stream(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    text->Lines()->LoadFromStream(stream);
    return text;
}
