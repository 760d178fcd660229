/*
 * Chooses the default section, INI file name and registry key for stored settings, and wraps the
 * reads and writes of a TCustomIniFile so that a null storage returns the given default and writes
 * nothing. DefaultComponentSection decides by the component's own kind first, then by its parent
 * form, its parent, and finally its owner.
 */
#include "controls/FormPlacementIni.h"

#include "platform/base/Files.h"
#include "platform/base/IniFile.h"
#include "platform/base/StringList.h"
#include "platform/ui/Form.h"
#include "platform/ui/Registry.h"

std::string DefaultComponentSection(TComponent* Component)
{
    if (!Component)
        return std::string();
    // Tested before the control case, so a form gets its bare class name and never the
    // parent-based name below.
    if (dynamic_cast<TCustomForm*>(Component))
        return Component->ClassType()->ClassName();
    if (auto* control = dynamic_cast<TControl*>(Component)) {
        // No separator here, unlike the owner case: a control Grid1 on a form of class TMainForm
        // gives "TMainFormGrid1".
        if (TCustomForm* form = GetParentForm(control))
            return form->ClassType()->ClassName() + control->Name();
        if (control->Parent())
            return control->Parent()->Name() + control->Name();
        return control->Name();
    }
    if (dynamic_cast<TCustomForm*>(Component->Owner()))
        return Component->Owner()->ClassType()->ClassName() + "." + Component->Name();
    return Component->Name();
}

std::string DefaultIniFileName()
{
    return ProgramIniFileName();
}

std::string DefaultRegistryKey()
{
    // For a program file named qvx.bin this gives "Software\qvx".
    return "Software\\" + ChangeFileExt(ExtractFileName(ProgramFileName()), "");
}

namespace {

// Only a plain INI file gets the extra quoting in IniWriteString; any other storage takes values
// as given.
bool IsPlainIniFile(TCustomIniFile* IniFile)
{
    return dynamic_cast<TIniFile*>(IniFile) != nullptr;
}

bool QuotedBothEnds(const std::string& Value, char Quote)
{
    return Value.size() >= 2 && Value.front() == Quote && Value.back() == Quote;
}

} // namespace

std::string IniReadString(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                          const std::string& Default)
{
    return IniFile ? IniFile->ReadString(Section, Ident, Default) : Default;
}

void IniWriteString(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                    const std::string& Value)
{
    if (!IniFile)
        return;
    // Example: the value "abc" with its quotes is written as ""abc""; a lone quote character fails
    // the size check and is written unchanged.
    if (IsPlainIniFile(IniFile) && (QuotedBothEnds(Value, '"') || QuotedBothEnds(Value, '\'')))
        IniFile->WriteString(Section, Ident, "\"" + Value + "\"");
    else
        IniFile->WriteString(Section, Ident, Value);
}

int32_t IniReadInteger(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                       int32_t Default)
{
    return IniFile ? IniFile->ReadInteger(Section, Ident, Default) : Default;
}

void IniWriteInteger(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident,
                     int32_t Value)
{
    if (IniFile)
        IniFile->WriteInteger(Section, Ident, Value);
}

void IniReadSection(TCustomIniFile* IniFile, const std::string& Section, TStrings& Idents)
{
    // Cleared first, so a null storage leaves an empty list rather than the caller's old entries.
    Idents.Clear();
    if (IniFile)
        IniFile->ReadSection(Section, Idents);
}

void IniEraseSection(TCustomIniFile* IniFile, const std::string& Section)
{
    if (IniFile)
        IniFile->EraseSection(Section);
}

void IniDeleteKey(TCustomIniFile* IniFile, const std::string& Section, const std::string& Ident)
{
    if (IniFile)
        IniFile->DeleteKey(Section, Ident);
}
