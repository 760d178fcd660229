/*
 * Builds the font family list from the Qt font database. It takes the installed families with
 * their foundry suffixes cut off, then adds the classic face names backed by an installed
 * substitute. Names are converted to 8-bit text, deduplicated by their upper-case form and sorted
 * with CompareText.
 */
#include "platform/graphics/FontFamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <set>

#include "platform/base/AnsiText.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/graphics/QtMetrics.h"

namespace {

TFontFamilyInfo Describe(const QString& Family, const std::string& Name)
{
    TFontFamilyInfo info;
    info.Name = Name;
    info.Scalable = QFontDatabase::isSmoothlyScalable(Family) || QFontDatabase::isScalable(Family);
    info.FixedPitch = QFontDatabase::isFixedPitch(Family);
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(Family);
    // A family counts as Symbol only when it supports the Symbol writing system and not Latin;
    // only such families get SYMBOL_CHARSET.
    info.Symbol = systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin);
    info.Charset = info.Symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    return info;
}

} // namespace

std::vector<TFontFamilyInfo> FontFamilies(TFontDevice Device)
{
    (void)Device;
    // The font database is read only when an application object exists; without one this raises
    // instead.
    if (!QGuiApplication::instance())
        throw EInvalidOperation("Fonts need the application object");
    // This runs before the substitute lookup further down.
    InstallFontSubstitutes();
    std::vector<TFontFamilyInfo> result;
    std::set<std::string> seen;
    auto add = [&](const QString& Family, const QString& ShownAs) {
        const std::string name = Utf8ToCp1250(ShownAs.toStdString());
        std::string key = AnsiUpperCase(name);
        // Empty names are dropped, and so is any name already added in another case, so the first
        // occurrence wins. Installed families are added before the classic names.
        if (name.empty() || !seen.insert(key).second)
            return;
        result.push_back(Describe(Family, name));
    };
    // A family that several foundries provide comes as "Nimbus Sans [urw]", "Nimbus Sans [UKWN]":
    // listed once, by its plain name, which finds the best of them.
    for (QString family : QFontDatabase::families()) {
        // The foundry > 0 test keeps a name that begins with " [" whole. "Nimbus Sans [urw]"
        // becomes "Nimbus Sans".
        if (const qsizetype foundry = family.indexOf(QLatin1String(" ["));
            foundry > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(foundry);
        add(family, family);
    }
    for (const char* classic : {"Arial", "Courier New", "MS Sans Serif", "Times New Roman"}) {
        const QString name = QString::fromLatin1(classic);
        // The classic name is listed with the traits of its first installed substitute. It is left
        // out when no substitute is installed or the name is already in the list.
        for (const QString& substitute : QFont::substitutes(name))
            if (QFontDatabase::hasFamily(substitute)) {
                add(substitute, name);
                break;
            }
    }
    std::sort(result.begin(), result.end(), [](const TFontFamilyInfo& A, const TFontFamilyInfo& B) {
        return CompareText(A.Name, B.Name) < 0;
    });
    return result;
}
