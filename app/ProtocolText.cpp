/*
 * Builds the classification protocol as a list of formatted paragraphs, with no editor involved.
 * ProtocolParagraphs normalises the category, picks its name and reference texts, then drives a
 * TProtocolWriter through the header, the numbered sections, the assignment to the category, the
 * approval and signature block, and one of three document lists. The writer holds a current size,
 * style and alignment and stamps them onto each paragraph it adds, so a format or alignment call
 * affects only the paragraphs added after it, empty ones included. Take hands the list over once
 * at the end.
 */
#include "app/ProtocolText.h"

#include "platform/base/AnsiText.h"
#include "platform/base/Cp1250Literal.h"
#include "platform/base/NumberText.h"

namespace {

// Writes paragraphs in the format and alignment last set, as an editor does with its selection.
class TProtocolWriter {
public:
    // Changes size and style only; the alignment set by Align stays.
    void Format(int32_t Size, TFontStyles Style)
    {
        FCurrent.Size = Size;
        FCurrent.Style = Style;
    }
    // The body format: size 12 with no style.
    void Regular() { Format(12, {}); }
    void Bold(int32_t Size) { Format(Size, {fsBold}); }
    void BoldUnderlined(int32_t Size) { Format(Size, {fsBold, fsUnderline}); }
    void Align(TAlignment Alignment) { FCurrent.Alignment = Alignment; }
    // Copies the current format together with Text, so later format changes do not reach
    // paragraphs already added.
    void Add(const std::string& Text)
    {
        FCurrent.Text = Text;
        FParagraphs.push_back(FCurrent);
    }
    // Empty paragraphs carry the current format too, so an empty line right after Heading is bold
    // and underlined at size 12, not regular.
    void Empty(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            Add({});
    }
    // Leaves the format bold underlined; the caller must call Regular before body text.
    void Heading(const std::string& Text)
    {
        BoldUnderlined(12);
        Add(Text);
    }
    // Moves the list out, leaving the writer's list moved-from; it is called once, as the last
    // step of ProtocolParagraphs.
    std::vector<TProtocolParagraph> Take() { return std::move(FParagraphs); }

private:
    // Starts from TProtocolParagraph's defaults, so ProtocolParagraphs sets format and alignment
    // before its first Add.
    TProtocolParagraph FCurrent;
    std::vector<TProtocolParagraph> FParagraphs;
};

struct TCategoryTexts {
    const char* Name;
    const char* Reference;
};

// Any category other than 2 or 3 gets the texts of category 1, e.g. 0 or 7.
TCategoryTexts CategoryTexts(int32_t Category)
{
    switch (Category) {
    case 3:
        return {"s vysokým požárním nebezpečím"_cp1250, "podle zákona o PO, § 4 odst. 1 písm. c."_cp1250};
    case 2:
        return {"se zvýšeným požárním nebezpečím"_cp1250, "podle zákona o PO, § 4 odst. 1 písm. b."_cp1250};
    default:
        return {"bez zvýšeného požárního nebezpečí"_cp1250, "podle zákona o PO, § 4 odst. 1 písm. a."_cp1250};
    }
}

// Appended straight onto the category reference, with no separator of its own; its two leading
// spaces keep it apart from the reference's last word.
const char* const FirefighterParagraph =
    "  Vstup do tohoto prostoru neznamená ohrožení života  nebo zdraví hasičských jednotek, protože na toto "
    "nebezpečí je upozorněno. Z tohoto důvodu není třeba tuto činnost zařadit do kategorie činností se "
    "zvýšeným "
    "požárním nebezpečím podle ustanovení § 4, odst. 2, písm. j) zákona o PO, tzn. do činností kde nejsou "
    "běžné "
    "podmínky pro zásah hasičských jednotek v návaznosti na ustanovení §18, vyhl. MV č. 246/2001 Sb. o "
    "požární "
    "prevenci."_cp1250;

// Shared by categories two and three; two adds it and the next text as separate paragraphs, three
// joins them into one.
const char* const DocumentationPurpose =
    "Dokumentací požární ochrany se stanovují podmínky požární bezpečnosti provozovaných činností a "
    "prokazuje se "
    "plnění některých povinností stanovených předpisy o požární ochraně."_cp1250;

const char* const DocumentationConsistsOf = "Dokumentaci požární ochrany tvoří:"_cp1250;

// Ends the lists of categories two and three.
const char* const ClosingParagraph =
    "Součástí dokumentace požární ochrany je také další dokumentace obsahující podmínky požární bezpečnosti, "
    "zpracovávaná a schvalovaná, popřípadě vedená podle zvláštních předpisů, např. požárně bezpečnostní "
    "řešení, "
    "bezpečnostní dokumentace, bezpečnostní listy, jakož i doklady prokazující dodržování technických "
    "podmínek a "
    "návodů vztahujících se k požární bezpečnosti výrobků nebo činností, rozhodnutí a stanoviska správních "
    "úřadů "
    "týkajících se požární bezpečnosti při provozovaných činnostech."_cp1250;

// Each line becomes its own paragraph in the current format.
void AddAll(TProtocolWriter& Out, std::initializer_list<const char*> Lines)
{
    for (const char* line : Lines)
        Out.Add(line);
}

// Category 1: heading, the document list, then a list of examples, each entry its own regular
// paragraph.
void DocumentsOfCategoryOne(TProtocolWriter& Out)
{
    Out.Heading("Dokumentace PO u činností bez zvýšeného požárního nebezpečí"_cp1250);
    Out.Empty();
    Out.Regular();
    Out.Add(DocumentationConsistsOf);
    Out.Empty();
    AddAll(
        Out,
        {"a) Požární kniha"_cp1250,
         "b) Dokumentace o školení zaměstnanců a vedoucích zaměstnanců v PO (tato povinnost je stanovena "
         "zákoníkem práce)"_cp1250,
         "c) Důležitá telefonní čísla (čísla tísňového volání)"_cp1250,
         "d) Doklady o kontrolách provozuschopnosti věcných prostředků PO (hasicí přístroje) a požárně "
         "bezpečnostních zařízení (EPS, SHZ, požární dveře apod.)"_cp1250,
         "Předpisy PO nestanovují zpracovat doklad o začlenění u činností bez zvýšeného požárního nebezpečí, "
         "avšak z praxe je možno tuto věc doporučit, protože se nejedná o rozpor s předpisy požární ochrany. "
         "V "
         "tomto dokladu je vhodné zdůvodnit proč není kategorie činností bez zvýšeného požárního nebezpečí "
         "začleněna do kategorie se zvýšeným požárním nebezpečím, případně s vysokým požárním nebezpečím."_cp1250});
    Out.Empty();
    AddAll(
        Out,
        {"Příklady:"_cp1250, "- množství hořlavých látek, které jsou skladovány je pouze 900 kg"_cp1250,
         "- množství hořlavých kapalin ve spotřebitelském balení je pouze 210 l"_cp1250,
         "- množství hořlavých nebo hoření podporujících plynů je součtem vnitřních objemů lahví pouze 40 l"_cp1250,
         "- administrativní budova má pouze 3 nadzemní podlaží"_cp1250,
         "- administrativní budova má 6 nadzemních podlaží, ale je zde provedena chráněná úniková cesta"_cp1250,
         "- budova pro obchod má prodejní plochu 1930 m2"_cp1250});
    Out.Empty();
}

// LetterJ is true when the classification's letters contain a J in any case, e.g. "bj". It chooses
// the heading, a list with eleven items (a to k) instead of nine (a to i), and leaves out the
// extra closing paragraph.
void DocumentsOfCategoryTwo(TProtocolWriter& Out, bool LetterJ)
{
    if (LetterJ)
        Out.Heading(
            "DOKUMENTACE PO U ČINNOSTÍ SE ZVÝŠENÝM POŽÁRNÍM NEBEZPEČÍM, KDE NEJSOU BĚŽNÉ PODMÍNKY PRO "
            "ZÁSAH - § 4, ODST. 2, PÍSM. J) ZÁKONA (§27 VYHL.Č. 246/2001 SB.):"_cp1250);
    else
        Out.Heading(
            "DOKUMENTACE PO U ČINNOSTÍ SE ZVÝŠENÝM POŽÁRNÍM NEBEZPEČÍM     MIMO UST. § 4, ODST. 2, PÍSM "
            "J), TZN. ČINNOST SE ZVÝŠENÝM POŽÁRNÍM NEBEZPEČÍM, KDE NEJSOU BĚŽNÉ PODMÍNKY PRO ZÁSAH, V "
            "NÁVAZNOSTI NA UST. § 18 VYHL. MV Č. 246/2001 SB. O POŽÁRNÍ PREVENCI (§27 VYHL.Č. 246/2001 "
            "SB.):"_cp1250);
    Out.Empty();
    Out.Regular();
    Out.Add(DocumentationPurpose);
    Out.Add(DocumentationConsistsOf);
    Out.Empty();
    // The two lists share their first four items; only the J list has the two that follow them, so
    // the later letters shift.
    if (LetterJ)
        AddAll(Out,
               {"a) dokumentace o začlenění do kategorie činností se zvýšeným požárním nebezpečím,"_cp1250,
                "b) stanovení organizace zabezpečení požární ochrany,"_cp1250,
                "c) požární řád, (pokud se nevyskytují hořlavé materiály, není třeba požární řád zpracovávat "
                "-hotely, školy, zdravotnická zařízení apod.)"_cp1250,
                "d) požární poplachové směrnice,"_cp1250, "e) požární evakuační plán,"_cp1250,
                "f) dokumentace zdolávání požárů,"_cp1250,
                "g) řád ohlašovny požárů (jen v případě, že to stanoví organizace zabezpečení PO),"_cp1250,
                "h) tematický plán a časový rozvrh školení zaměstnanců a odborné přípravy preventivních "
                "požárních hlídek a preventistů požární ochrany,"_cp1250,
                "i) dokumentace o provedeném školení zaměstnanců a odborné přípravě preventivních požárních "
                "hlídek a preventistů požární ochrany,"_cp1250,
                "j) požární kniha,"_cp1250,
                "k) dokumentace o činnosti a akceschopnosti jednotky požární ochrany (jen v případě, že je "
                "jednotka PO ustavena)."_cp1250});
    else
        AddAll(
            Out,
            {"a) dokumentace o začlenění do kategorie činností se zvýšeným požárním nebezpečím,"_cp1250,
             "b) stanovení organizace zabezpečení požární ochrany,"_cp1250,
             "c) požární řád, (pokud se nevyskytují hořlavé materiály, není třeba požární řád zpracovávat - "
             "hotely, školy, zdravotnická zařízení apod.)"_cp1250,
             "d) požární poplachové směrnice,"_cp1250,
             "e) řád ohlašovny požárů (jen v případě, že to stanoví organizace zabezpečení PO),"_cp1250,
             "f) tematický plán a časový rozvrh školení zaměstnanců a odborné přípravy preventivních "
             "požárních hlídek a preventistů požární ochrany,"_cp1250,
             "g) dokumentace o provedeném školení zaměstnanců a odborné přípravě preventivních požárních "
             "hlídek a preventistů požární ochrany,"_cp1250,
             "h) požární kniha,"_cp1250,
             "i) dokumentace o činnosti a akceschopnosti jednotky požární ochrany (jen v případě, že je "
             "jednotka PO ustavena)."_cp1250});
    Out.Empty();
    Out.Add(ClosingParagraph);
    // Only without letter J does the note on moving such activities to category 1 follow the
    // closing paragraph.
    if (!LetterJ)
        Out.Add("V případě, že se bude jednat o činnosti, které jsou uvedeny v § 18, písm. b) vyhl. MV č. "
                "246/2001 "
                "Sb., je možno všechny tyto činnosti zařadit do kategorie činností bez zvýšeného požárního "
                "nebezpečí, a to za předpokladu, že bude zajištěno upozornění na nebezpečí, které ohrožuje "
                "zdraví "
                "nebo životy hasičů při vstupu do tohoto prostoru. Standartní způsob upozornění je vyvěšením "
                "výstražných tabulek, které na nebezpečí, které v tomto prostoru hrozí, upozorňuje. Pokud je "
                "tato "
                "podmínka splněna, je možno tyto činnosti (elektrické rozvodny, kabelové kanály apod.) "
                "zařadit do "
                "kategorie činností bez zvýšeného požárního nebezpečí."_cp1250);
    Out.Empty();
}

// Category 3 has one list of twelve items, a to l, and no variant.
void DocumentsOfCategoryThree(TProtocolWriter& Out)
{
    Out.Heading("Dokumentace PO u činností s vysokým požárním nebezpečím (§27 vyhl.č. 246/2001 Sb.)"_cp1250);
    Out.Empty();
    Out.Regular();
    // The purpose text and the list's lead-in form a single paragraph here, joined by a space.
    Out.Add(std::string(DocumentationPurpose) + " " + DocumentationConsistsOf);
    Out.Empty();
    AddAll(
        Out,
        {"a) dokumentace o začlenění do kategorie činností s vysokým požárním nebezpečím,"_cp1250,
         "b) posouzení požárního nebezpečí"_cp1250,
         "c) stanovení organizace zabezpečení požární ochrany,"_cp1250, "d) požární řád,"_cp1250,
         "e) požární poplachové směrnice,"_cp1250, "f) požární evakuační plán,"_cp1250,
         "g) dokumentace zdolávání požárů,"_cp1250,
         "h) řád ohlašovny požárů (jen v případě, že to stanoví organizace zabezpečení PO),"_cp1250,
         "i) tematický plán a časový rozvrh školení zaměstnanců a odborné přípravy preventivních požárních "
         "hlídek a preventistů požární ochrany,"_cp1250,
         "j) dokumentace o provedeném školení zaměstnanců a odborné přípravě preventivních požárních hlídek "
         "a preventistů požární ochrany,"_cp1250,
         "k) požární kniha,"_cp1250,
         "l) dokumentace o činnosti a akceschopnosti jednotky požární ochrany (jen v případě, že je "
         "jednotka PO ustavena)."_cp1250});
    Out.Empty();
    Out.Add(ClosingParagraph);
}

} // namespace

std::vector<TProtocolParagraph> ProtocolParagraphs(const TClassification& Result, const TProtocolPlace& Place,
                                                   const std::string& Today)
{
    // Normalises the category: anything but 2 or 3 becomes 1, matching the fallback in
    // CategoryTexts.
    const int32_t category = Result.Category == 2 || Result.Category == 3 ? Result.Category : 1;
    // Category 1 always cites letter "a"; categories 2 and 3 take the classification's letters as
    // they are.
    const std::string letters = category == 1 ? std::string("a") : Result.Letters;
    const TCategoryTexts texts = CategoryTexts(category);
    // Goes into the assignment and approval sentences, e.g. category 3 with letters "b" gives
    // "odst. 3, písm. b".
    const std::string number = IntToStr(category);
    const std::string address = Place.Street + " " + Place.Number;
    const std::string postTown = Place.Postcode + " " + Place.Town;
    std::string reference = texts.Reference;
    // Only a hazard value of exactly 1 adds the firefighter paragraph; 0 or 2 leave the reference
    // as it is.
    if (Result.FirefighterHazard == 1)
        reference += FirefighterParagraph;

    TProtocolWriter out;
    // 1-3: the premises, the title and the category.
    out.Regular();
    // Set explicitly because the writer's starting alignment comes from TProtocolParagraph's
    // defaults.
    out.Align(taLeftJustify);
    out.Add(Place.Premises);
    out.Add(address);
    out.Add(postTown);
    out.Empty();
    out.Bold(18);
    out.Align(taCenter);
    out.Add("ZAČLENĚNÍ"_cp1250);
    out.Empty();
    out.BoldUnderlined(16);
    out.Add("do kategorie činností "_cp1250 + std::string(texts.Name));
    // These three empty lines are still bold underlined at 16, as nothing resets the format before
    // them.
    out.Empty(3);
    // 4-6: the activity, the place and the findings.
    out.Align(taLeftJustify);
    // Left alignment is set just before this heading, so the centred title block does not carry
    // over.
    out.Heading("1) Druh provozované činnosti:"_cp1250);
    out.Empty();
    out.Regular();
    out.Add(Place.Activity);
    out.Empty(2);
    out.Heading("2) Místo, kde je činnost provozována:"_cp1250);
    // Regular comes before Empty here, so this gap is a regular line; after heading 1 the gap is
    // still bold underlined.
    out.Regular();
    out.Empty();
    // The full address on one line, with the section name on the next.
    out.Add(Place.Premises + ", " + address + ", " + postTown);
    out.Add(Place.Section);
    out.Empty(2);
    out.Heading("3) Údaje o provozované činnosti:"_cp1250);
    out.Regular();
    out.Empty();
    // One paragraph per justification line; an empty justification adds nothing between the
    // heading and the gap.
    for (const std::string& line : Result.Justification)
        out.Add(line);
    out.Empty(2);
    // 7-8: the assignment to the category.
    if (category == 1) {
        // Category 1 states that no higher category applies instead of assigning one by section 4,
        // so its declaration heading is numbered 4 rather than 5.
        out.Regular();
        out.Add(
            "Vzhledem k tomu, že tuto činnost nelze zařadit do žádné kategorie činností se zvýšeným požárním "
            "nebezpečím podle zákona č. 133/85 Sb. o PO ve znění pozdějších předpisů (úplné znění č. 67/2001 "
            "Sb.), /dále jen zákon/, § 4 odst. 2 nebo s vysokým požárním nebezpečím podle zákona,  § 4 odst. "
            "3, "
            "zařazuje se tato činnost do kategorie:"_cp1250);
        // Centred before the empty line, so that gap and the category name are both centred.
        out.Align(taCenter);
        out.Empty();
        out.Bold(12);
        out.Add(texts.Name);
        out.Regular();
        out.Align(taLeftJustify);
        out.Empty();
        out.Add(reference);
        // Together with the next call this makes three empty lines before the heading.
        out.Empty();
        out.Empty(2);
        out.Heading("4) Prohlášení právnické osoby:"_cp1250);
        out.Empty();
    } else {
        // Categories 2 and 3 get an assignment section naming the section, the category number and
        // the letters.
        out.Heading("4) Přiřazení charakteristik k činnosti a místu podle bodu 3"_cp1250);
        out.Regular();
        out.Empty();
        // Letters are inserted as stored, e.g. "b" or "bj"; for category 1 this branch is not
        // reached.
        out.Add(Place.Section +
                " se podle ustanovení zákona č. 133/85 SB. o PO ve znění pozdějších předpisů (úplné znění č. "
                "67/2001 "
                "SB.)/dále jen zákon/ § 4, odst. "_cp1250 +
                number + ", písm. "_cp1250 + letters + " zařazuje do kategorie činností"_cp1250);
        out.Empty();
        out.Align(taCenter);
        // The category name is bold at 14 here, where the category 1 branch uses 12.
        out.Bold(14);
        out.Add(texts.Name);
        out.Regular();
        out.Align(taLeftJustify);
        out.Empty();
        out.Add(reference);
        out.Empty();
        out.Empty(2);
        out.Heading("5) Prohlášení právnické osoby:"_cp1250);
        out.Empty();
    }
    // 9-13: the approval, the signature, the maker and the validity.
    out.Regular();
    // The approval repeats name, place and legal reference; the letters are followed by ")".
    out.Add(" Schvaluji začlenění do kategorie činností "_cp1250 + std::string(texts.Name) + " pro " +
            Place.Section + ", " + Place.Premises + ", " + address + ", " + postTown +
            ", podle ustanovení § 4, odst. "_cp1250 + number + ", písm. "_cp1250 + letters +
            ") zákona"_cp1250);
    out.Empty(5);
    // The signature line and its label are right-aligned; the alignment goes back to left before
    // the following gap.
    out.Align(taRightJustify);
    out.Add("_________________ ");
    out.Add("Podpis statutárního zástupce  "_cp1250);
    out.Align(taLeftJustify);
    out.Empty(3);
    out.Regular();
    // Today comes from the caller as ready text, so its format is whatever the caller produced.
    out.Add("Vypracoval dne: " + Today + " v ________________");
    out.Empty();
    out.Add("Číslo osvědčení o odborné způsobilosti: "_cp1250);
    out.Empty(2);
    out.Regular();
    // The validity paragraph names the premises, postcode and town, and section; the street is not
    // part of it.
    out.Add(
        "Kategorizace "_cp1250 + std::string(texts.Name) + " je určena pro "_cp1250 + Place.Premises + ", " +
        postTown + ", " + Place.Section +
        ", a platí po celou dobu trvání stávající činnosti nebo do provedení kontroly platnosti tohoto dokumentu"_cp1250 +
        " podle ustanovení § 40, odst. 4 vyhlášky MV č. 246/2001 Sb.  O stanovení podmínek požární "
        "bezpečnosti a "
        "výkonu státního požárního dozoru (vyhláška o požární prevenci)."_cp1250);
    out.Empty(3);
    out.Add(
        "Jednotlivé druhy dokumentace požární ochrany, které budou vedeny stanoví TPO nebo OZO na základě "
        "stanovení podmínek požární bezpečnosti"_cp1250);
    out.Empty(2);
    // 14: the documents the category needs.
    if (category == 1)
        DocumentsOfCategoryOne(out);
    else if (category == 2)
        DocumentsOfCategoryTwo(out, Pos("J", AnsiUpperCase(letters)) > 0);
    else
        DocumentsOfCategoryThree(out);
    // The lists are added by one of three helpers chosen by the normalised category, which each
    // end with an empty line.
    return out.Take();
}
