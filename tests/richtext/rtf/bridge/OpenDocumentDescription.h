/*
 * Parses flat OpenDocument text with libxml2 and writes it as description lines. Describe hands
 * the root element to Run, which first reads named and automatic styles into FStyles and list
 * styles into FLists, then walks the first master page's header and footer and the body text.
 * Flow, Block, Paragraph, Inline and Table recurse through the element tree. Each list item calls
 * Count, which updates the counters in FCounters and sets FLabelPending so that only the next
 * paragraph gets a label. Formatting is resolved by Prop, so all styles must be read before any
 * flow is walked.
 */
#pragma once

// What LibreOffice reads from an RTF file, described from the flat OpenDocument text it writes of it
// ("soffice --convert-to fodt"), in lines of UTF-8 text: the page header, the body and the page footer;
// one line per paragraph with its list label (the numbers of the levels its level shows, each in its
// level's numbering), its alignment, indents, spacing and borders where set, then its
// runs with their effective formatting (bold, italic, underline, strike-out, colour, background,
// size, raised or lowered, link target), pictures with their size in inches and footnotes by their
// mark; a footnote's paragraphs follow its paragraph, indented; tables as grids ("[rows x cols]" for a
// cell, "-" for a slot another cell covers) followed by each cell's paragraphs, indented. Lengths are
// rounded to hundredths of an inch.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Each Describe call uses a fresh instance, so styles, list levels and counters never carry over
// between files.
class TOpenDocumentDescription {
public:
    // An empty description for data that is not a flat OpenDocument text.
    static std::string Describe(const std::string& Xml)
    {
        // XML_PARSE_NOBLANKS drops whitespace-only text nodes, which Inline would otherwise turn
        // into runs; XML_PARSE_NONET keeps parsing from fetching anything over the network.
        xmlDocPtr Doc = xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), "in.fodt", nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_HUGE);
        if (!Doc)
            return {};
        TOpenDocumentDescription Description;
        const std::string Out = Description.Run(xmlDocGetRootElement(Doc));
        xmlFreeDoc(Doc);
        return Out;
    }

private:
    using TProps = std::map<std::string, std::string>;
    // Only paragraph styles keep a Parent; Prop follows it to resolve inherited properties.
    struct TStyle {
        std::string Parent;
        TProps Props;
    };
    struct TRun {
        std::string Look;
        std::string Text;
    };
    // A default entry is a bullet with empty text, which is what a level missing between two
    // levels of a list style keeps.
    struct TListLevel {
        bool Bullet = true;
        std::string Text; // the bullet, or prefix and suffix around the number
        std::string Suffix;
        // The label with "%N%" where level N's number stands ("%1%.%2%."), where the file gives one.
        std::string ListFormat;
        // "1", "a", "A", "i", "I"; empty for a level without numbers.
        std::string NumFormat = "1";
        int Start = 1;
        // The indents of the level's paragraphs, where a paragraph gives none of its own.
        std::string MarginLeft;
        std::string TextIndent;
    };

    static bool Is(xmlNodePtr Node, const char* Name)
    {
        return Node && Node->type == XML_ELEMENT_NODE &&
               std::strcmp(reinterpret_cast<const char*>(Node->name), Name) == 0;
    }
    // Matches the attribute's local name, whatever its namespace prefix, and gives an empty string
    // when the attribute or its value is missing.
    static std::string Attr(xmlNodePtr Node, const char* Name)
    {
        for (xmlAttrPtr A = Node->properties; A; A = A->next)
            if (std::strcmp(reinterpret_cast<const char*>(A->name), Name) == 0 && A->children)
                return reinterpret_cast<const char*>(A->children->content);
        return {};
    }
    // A null Node gives null, so calls like Child(Child(Root, "a"), "b") need no checks in
    // between.
    static xmlNodePtr Child(xmlNodePtr Node, const char* Name)
    {
        for (xmlNodePtr C = Node ? Node->children : nullptr; C; C = C->next)
            if (Is(C, Name))
                return C;
        return nullptr;
    }

    std::string Run(xmlNodePtr Root)
    {
        // Automatic styles are read second, so an automatic style with the same family and name
        // replaces the named one.
        for (const char* Section : {"styles", "automatic-styles"})
            if (xmlNodePtr Styles = Child(Root, Section))
                ReadStyles(Styles);
        std::string Header, Footer;
        // Only the first master page is looked at; without one, the header and footer stay empty.
        if (xmlNodePtr Master = Child(Child(Root, "master-styles"), "master-page")) {
            Header = Flow(Child(Master, "header"), "  ");
            Footer = Flow(Child(Master, "footer"), "  ");
        }
        const std::string Body = Flow(Child(Child(Root, "body"), "text"), "  ");
        return "header\n" + Header + "body\n" + Body + "footer\n" + Footer;
    }

    void ReadStyles(xmlNodePtr Styles)
    {
        for (xmlNodePtr S = Styles->children; S; S = S->next) {
            if (Is(S, "default-style") && Attr(S, "family") == "paragraph") {
                // The default paragraph style is stored under an empty name, the key that Prop
                // falls back to.
                FStyles["paragraph:"] = TStyle{{}, PropsOf(S)};
            } else if (Is(S, "style")) {
                const std::string Family = Attr(S, "family");
                const std::string Parent = Attr(S, "parent-style-name");
                // Styles are keyed "family:name", so a text style and a paragraph style with the
                // same name do not clash.
                FStyles[Family + ":" + Attr(S, "name")] =
                    TStyle{Family == "paragraph" ? Parent : std::string(), PropsOf(S)};
            } else if (Is(S, "list-style")) {
                ReadListStyle(S);
            }
        }
    }

    // Attributes from every child element (text, paragraph, cell properties) merge into one map by
    // local name; a later element wins when two share a name.
    static TProps PropsOf(xmlNodePtr Style)
    {
        TProps Props;
        for (xmlNodePtr P = Style->children; P; P = P->next)
            if (P->type == XML_ELEMENT_NODE)
                for (xmlAttrPtr A = P->properties; A; A = A->next)
                    if (A->children)
                        Props[reinterpret_cast<const char*>(A->name)] =
                            reinterpret_cast<const char*>(A->children->content);
        return Props;
    }

    void ReadListStyle(xmlNodePtr Style)
    {
        // Levels go from 1 to 10 and the vector grows to the highest level seen; other values are
        // skipped.
        std::vector<TListLevel>& Levels = FLists[Attr(Style, "name")];
        for (xmlNodePtr L = Style->children; L; L = L->next) {
            if (L->type != XML_ELEMENT_NODE)
                continue;
            const int Level = std::atoi(Attr(L, "level").c_str());
            if (Level < 1 || Level > 10)
                continue;
            if (static_cast<int>(Levels.size()) < Level)
                Levels.resize(static_cast<size_t>(Level));
            TListLevel& Entry = Levels[static_cast<size_t>(Level - 1)];
            if (xmlNodePtr Alignment =
                    Child(Child(L, "list-level-properties"), "list-level-label-alignment")) {
                Entry.MarginLeft = Attr(Alignment, "margin-left");
                Entry.TextIndent = Attr(Alignment, "text-indent");
            }
            Entry.Bullet = Is(L, "list-level-style-bullet");
            if (Entry.Bullet) {
                Entry.Text = Attr(L, "bullet-char");
            } else {
                Entry.Text = Attr(L, "num-prefix");
                Entry.Suffix = Attr(L, "num-suffix");
                Entry.ListFormat = Attr(L, "num-list-format");
                Entry.NumFormat = Attr(L, "num-format");
                const std::string Start = Attr(L, "start-value");
                Entry.Start = Start.empty() ? 1 : std::atoi(Start.c_str());
                // A numbered level without a num-format shows no label; Label turns the "(none)"
                // marker into an empty string.
                if (Attr(L, "num-format").empty())
                    Entry.Text = "(none)";
            }
        }
    }

    // A property of a style, looked up through its parents and the default paragraph style.
    std::string Prop(const std::string& Family, std::string Name, const char* Key) const
    {
        // Follows at most 32 parents, stopping at an unknown style or one without a parent;
        // paragraph styles then fall back to the default style, and an empty string means the
        // property is set nowhere.
        for (int Depth = 0; Depth < 32; ++Depth) {
            const auto Found = FStyles.find(Family + ":" + Name);
            if (Found == FStyles.end())
                break;
            if (const auto P = Found->second.Props.find(Key); P != Found->second.Props.end())
                return P->second;
            if (Found->second.Parent.empty())
                break;
            Name = Found->second.Parent;
        }
        if (Family == "paragraph") {
            const auto Default = FStyles.find("paragraph:");
            if (Default != FStyles.end())
                if (const auto P = Default->second.Props.find(Key); P != Default->second.Props.end())
                    return P->second;
        }
        return {};
    }

    static std::string Length(const std::string& Value)
    {
        // Only values in inches are rounded, as in "0.4999in" → "0.50in"; other units are returned
        // unchanged.
        if (Value.size() < 3 || Value.compare(Value.size() - 2, 2, "in") != 0)
            return Value;
        char Text[32];
        const double Inches = std::round(std::atof(Value.c_str()) * 100) / 100;
        // A tiny negative value rounds to -0.0, which is printed as "0.00in" rather than
        // "-0.00in".
        std::snprintf(Text, sizeof Text, "%.2fin", Inches == 0 ? 0.0 : Inches);
        return Text;
    }

    std::string TextLook(const std::string& RunStyle, const std::string& ParaStyle) const
    {
        const auto Get = [&](const char* Key) {
            // Each property comes from the run's text style first and otherwise from the paragraph
            // style chain.
            std::string Value = RunStyle.empty() ? std::string() : Prop("text", RunStyle, Key);
            return Value.empty() ? Prop("paragraph", ParaStyle, Key) : Value;
        };
        std::string Look;
        const auto Add = [&](const std::string& Word) { Look += (Look.empty() ? "" : " ") + Word; };
        if (Get("font-weight") == "bold")
            Add("b");
        if (Get("font-style") == "italic")
            Add("i");
        if (const std::string U = Get("text-underline-style"); !U.empty() && U != "none")
            Add("u");
        if (const std::string S = Get("text-line-through-style"); !S.empty() && S != "none")
            Add("s");
        if (const std::string C = Get("color"); !C.empty() && C != "#000000")
            Add(C);
        if (const std::string B = Get("background-color"); !B.empty() && B != "transparent")
            Add("bg " + B);
        const std::string Size = Get("font-size");
        // The size is always written, defaulting to 12pt when no style sets it.
        Add(Size.empty() ? "12pt" : Size);
        if (const std::string Position = Get("text-position"); !Position.empty()) {
            // Only the first word of text-position counts: "-33% 58%" is lowered, "super" or "33%
            // 58%" is raised, and "0%" adds nothing.
            const std::string Shift = Position.substr(0, Position.find(' '));
            if (Shift == "sub" || (!Shift.empty() && Shift[0] == '-'))
                Add("lowered");
            else if (Shift == "super" || (!Shift.empty() && Shift != "0%"))
                Add("raised");
        }
        return Look;
    }

    // A list level gives the indents its paragraphs do not give themselves.
    std::string ParaLook(const std::string& Style, const TListLevel* Level) const
    {
        std::string Look;
        const auto Indent = [&](const char* Key, const std::string& OfLevel) {
            const std::string Own = Prop("paragraph", Style, Key);
            // The list level's indent applies only when the paragraph's style chain sets none of
            // its own.
            return Own.empty() && Level ? OfLevel : Own;
        };
        const auto Add = [&](const char* Name, const std::string& Value) {
            // Values that round to zero inches are left out, just like empty ones.
            if (!Value.empty() && Length(Value) != "0.00in")
                Look += std::string(" ") + Name + " " + Length(Value);
        };
        if (const std::string A = Prop("paragraph", Style, "text-align"); A != "start" && A != "left")
            Add("align", A);
        Add("left", Indent("margin-left", Level ? Level->MarginLeft : std::string()));
        Add("right", Prop("paragraph", Style, "margin-right"));
        Add("indent", Indent("text-indent", Level ? Level->TextIndent : std::string()));
        Add("before", Prop("paragraph", Style, "margin-top"));
        Add("after", Prop("paragraph", Style, "margin-bottom"));
        if (const std::string L = Prop("paragraph", Style, "line-height"); L != "100%")
            Add("line", L);
        if (Prop("paragraph", Style, "break-before") == "page")
            Look += " page-break";
        Look += Borders(Prop("paragraph", Style, "border"),
                        {Prop("paragraph", Style, "border-top"), Prop("paragraph", Style, "border-bottom"),
                         Prop("paragraph", Style, "border-left"), Prop("paragraph", Style, "border-right")});
        return Look;
    }

    // " border <line>" when all four sides are drawn alike, else " border-<side> <line>" for each drawn
    // side (top, bottom, left, right).
    static std::string Borders(const std::string& All, const std::vector<std::string>& Sides)
    {
        const auto Drawn = [](const std::string& Line) { return !Line.empty() && Line != "none"; };
        if (Drawn(All))
            return " border " + All;
        // Four equal drawn sides are written once as " border", the same form as a shared border
        // property.
        if (Drawn(Sides[0]) && Sides[0] == Sides[1] && Sides[1] == Sides[2] && Sides[2] == Sides[3])
            return " border " + Sides[0];
        static const char* const Names[] = {"top", "bottom", "left", "right"};
        std::string Out;
        for (size_t Side = 0; Side < Sides.size(); ++Side)
            if (Drawn(Sides[Side]))
                Out += std::string(" border-") + Names[Side] + " " + Sides[Side];
        return Out;
    }

    // The paragraphs and tables of a text flow.
    std::string Flow(xmlNodePtr Parent, const std::string& Indent)
    {
        std::string Out;
        // A null parent gives an empty string; blocks at this depth start outside any list.
        for (xmlNodePtr N = Parent ? Parent->children : nullptr; N; N = N->next)
            Out += Block(N, Indent, {}, {}, 0);
        return Out;
    }

    // A list nested in another counts on in the outer list's numbers (Counters: the outermost list's
    // style), with its own style's labels.
    std::string Block(xmlNodePtr N, const std::string& Indent, const std::string& ListStyle,
                      const std::string& Counters, int Level)
    {
        if (Is(N, "p") || Is(N, "h"))
            return Paragraph(N, Indent, ListStyle, Counters, Level);
        if (Is(N, "table"))
            return Table(N, Indent);
        if (Is(N, "list")) {
            // A list without its own style name keeps the enclosing list's style.
            const std::string Style = Attr(N, "style-name").empty() ? ListStyle : Attr(N, "style-name");
            // Counters are keyed by the outermost list's style, so an inner list continues the
            // outer numbering: an item at depth 2 shows its own style's label built from the outer
            // list's counters.
            const std::string Outer = Level == 0 || Counters.empty() ? Style : Counters;
            std::string Out;
            for (xmlNodePtr Item = N->children; Item; Item = Item->next) {
                if (!Is(Item, "list-item") && !Is(Item, "list-header"))
                    continue;
                // Headers are neither counted nor labelled, because their children get no list
                // style.
                if (Is(Item, "list-item"))
                    Count(Outer, Level + 1);
                for (xmlNodePtr C = Item->children; C; C = C->next)
                    Out += Block(C, Indent, Is(Item, "list-item") ? Style : std::string(), Outer, Level + 1);
            }
            return Out;
        }
        if (Is(N, "section"))
            return Flow(N, Indent);
        return {};
    }

    // Raising a level clears all deeper levels, so counters [2,3,0,…] become [3,0,0,…] for a new
    // level-1 item.
    void Count(const std::string& Style, int Level)
    {
        std::vector<int>& Counters = FCounters[Style];
        Counters.resize(10, 0);
        ++Counters[static_cast<size_t>(Level - 1)];
        for (size_t Deeper = static_cast<size_t>(Level); Deeper < Counters.size(); ++Deeper)
            Counters[Deeper] = 0;
        FLabelPending = true;
    }

    const TListLevel* LevelOf(const std::string& Style, int Level) const
    {
        const auto List = FLists.find(Style);
        // Null when the style is unknown or defines fewer levels than asked for.
        if (List == FLists.end() || Level < 1 || Level > static_cast<int>(List->second.size()))
            return nullptr;
        return &List->second[static_cast<size_t>(Level - 1)];
    }

    // Greedy subtraction from the largest value: 14 → "x" + "iv" = "xiv"; zero or less gives "".
    static std::string Roman(int Number)
    {
        static const std::pair<int, const char*> Digits[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        std::string Text;
        for (const auto& [Value, Letters] : Digits)
            for (; Number >= Value; Number -= Value)
                Text += Letters;
        return Text;
    }

    // Number in a level's numbering.
    static std::string NumberText(const std::string& Format, int Number)
    {
        std::string Text;
        if (Format == "a" || Format == "A") {
            // Letters count from 1 with no zero: 26 gives "z", 27 gives "aa" and 28 gives "ab".
            for (int N = Number; N > 0; N = (N - 1) / 26)
                Text.insert(Text.begin(), static_cast<char>('a' + (N - 1) % 26));
        } else if (Format == "i" || Format == "I") {
            Text = Roman(Number);
        } else {
            // Any other format, including an empty one, prints a decimal number.
            return std::to_string(Number);
        }
        if (Format == "A" || Format == "I")
            for (char& Ch : Text)
                Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
        return Text;
    }

    std::string Label(const std::string& Style, const std::string& Counters, int Level) const
    {
        const TListLevel* Found = LevelOf(Style, Level);
        if (!Found)
            return "?";
        const TListLevel& L = *Found;
        if (L.Bullet)
            return L.Text;
        if (L.Text == "(none)")
            return "";
        // Level Of's number is its counter shifted by its start value, so start 5 and counter 1
        // give 5, written in that level's own format.
        const auto Number = [&](int Of) {
            const TListLevel* Other = LevelOf(Style, Of);
            const int Start = Other ? Other->Start : 1;
            return NumberText(Other ? Other->NumFormat : "1",
                              Start - 1 + FCounters.at(Counters)[static_cast<size_t>(Of - 1)]);
        };
        if (L.ListFormat.empty())
            return L.Text + Number(Level) + L.Suffix;
        std::string Out;
        // Replaces each "%N%" with level N's number: "%1%.%2%." with counters 2 and 3 in decimal
        // gives "2.3."; a "%%" or an unmatched "%" is copied literally.
        for (size_t At = 0; At < L.ListFormat.size();) {
            const size_t Close = L.ListFormat[At] == '%' ? L.ListFormat.find('%', At + 1) : std::string::npos;
            if (Close != std::string::npos && Close > At + 1) {
                Out += Number(std::atoi(L.ListFormat.substr(At + 1, Close - At - 1).c_str()));
                At = Close + 1;
            } else {
                Out += L.ListFormat[At++];
            }
        }
        return Out;
    }

    std::string Paragraph(xmlNodePtr P, const std::string& Indent, const std::string& ListStyle,
                          const std::string& Counters, int Level)
    {
        const std::string Style = Attr(P, "style-name");
        std::string Line = "p";
        // Only the first paragraph after Count gets a label; clearing the flag afterwards leaves
        // later paragraphs in the same item unlabelled.
        if (!ListStyle.empty() && FLabelPending)
            Line += " label \"" + Label(ListStyle, Counters, Level) + "\"";
        FLabelPending = false;
        Line += ParaLook(Style, ListStyle.empty() ? nullptr : LevelOf(ListStyle, Level));
        std::vector<TRun> Runs;
        std::string Notes;
        Inline(P, Style, {}, {}, Runs, Notes, Indent);
        for (const TRun& R : Runs)
            Line += R.Text.rfind("\x01", 0) == 0 ? R.Text.substr(1) : " {" + R.Look + "}\"" + R.Text + "\"";
        return Indent + Line + "\n" + Notes;
    }

    void AddText(std::vector<TRun>& Runs, const std::string& Look, const std::string& Text)
    {
        if (Text.empty())
            return;
        // Text joins the previous run when the look matches, but never joins a "\x01" marker run.
        if (!Runs.empty() && Runs.back().Look == Look && Runs.back().Text.rfind("\x01", 0) != 0)
            Runs.back().Text += Text;
        else
            Runs.push_back({Look, Text});
    }

    void Inline(xmlNodePtr Parent, const std::string& ParaStyle, const std::string& RunStyle,
                const std::string& Link, std::vector<TRun>& Runs, std::string& Notes,
                const std::string& Indent)
    {
        // The look is computed once per element, so a span or link inside recomputes it for its
        // own text.
        const std::string Look = TextLook(RunStyle, ParaStyle) + (Link.empty() ? "" : " link " + Link);
        for (xmlNodePtr N = Parent->children; N; N = N->next) {
            if (N->type == XML_TEXT_NODE) {
                AddText(Runs, Look, reinterpret_cast<const char*>(N->content));
            } else if (Is(N, "span")) {
                // A span swaps in its own text style but keeps any enclosing link; a link keeps
                // the current text style.
                Inline(N, ParaStyle, Attr(N, "style-name"), Link, Runs, Notes, Indent);
            } else if (Is(N, "a")) {
                Inline(N, ParaStyle, RunStyle, Attr(N, "href"), Runs, Notes, Indent);
            } else if (Is(N, "s")) {
                const std::string C = Attr(N, "c");
                // An "s" element stands for c spaces, or one space when c is missing.
                AddText(Runs, Look,
                        std::string(C.empty() ? 1 : static_cast<size_t>(std::atoi(C.c_str())), ' '));
            } else if (Is(N, "tab")) {
                AddText(Runs, Look, "\t");
            } else if (Is(N, "line-break")) {
                Runs.push_back({{}, "\x01 line-break"});
            } else if (Is(N, "frame")) {
                Runs.push_back(
                    {{}, "\x01 picture " + Length(Attr(N, "width")) + " x " + Length(Attr(N, "height"))});
            } else if (Is(N, "note")) {
                xmlNodePtr Citation = Child(N, "note-citation");
                const std::string Mark = Citation && Citation->children
                                             ? reinterpret_cast<const char*>(Citation->children->content)
                                             : "";
                Runs.push_back({{}, "\x01 note \"" + Mark + "\""});
                // The note's paragraphs are collected in Notes, one level deeper, and Paragraph
                // writes them right after its own line.
                Notes += Indent + " note \"" + Mark + "\"\n" + Flow(Child(N, "note-body"), Indent + "  ");
            }
        }
    }

    std::string Table(xmlNodePtr T, const std::string& Indent)
    {
        int Columns = 0;
        std::vector<xmlNodePtr> Rows;
        // Column counts add up the repeats, and rows are collected in document order, including
        // those inside header-row and row groups.
        const auto Collect = [&](xmlNodePtr Parent, auto&& Self) -> void {
            for (xmlNodePtr N = Parent->children; N; N = N->next) {
                if (Is(N, "table-column")) {
                    const std::string R = Attr(N, "number-columns-repeated");
                    Columns += R.empty() ? 1 : std::atoi(R.c_str());
                } else if (Is(N, "table-row")) {
                    Rows.push_back(N);
                } else if (Is(N, "table-header-rows") || Is(N, "table-rows") || Is(N, "table-columns")) {
                    Self(N, Self);
                }
            }
        };
        Collect(T, Collect);
        std::string Grid, Cells;
        for (size_t r = 0; r < Rows.size(); ++r) {
            Grid += Indent + " ";
            int c = 0;
            // Only real and covered cells move c along, so c is the cell's grid column: after a
            // [1x2] cell and its covered slot, the next cell is at column 2.
            for (xmlNodePtr Cell = Rows[r]->children; Cell; Cell = Cell->next) {
                if (Is(Cell, "covered-table-cell")) {
                    Grid += " -";
                } else if (Is(Cell, "table-cell")) {
                    const std::string RS = Attr(Cell, "number-rows-spanned");
                    const std::string CS = Attr(Cell, "number-columns-spanned");
                    Grid += " [" + (RS.empty() ? std::string("1") : RS) + "x" +
                            (CS.empty() ? std::string("1") : CS) + "]";
                    std::string Look;
                    const std::string Style = Attr(Cell, "style-name");
                    // Cell styles keep no parent, so only the cell's own style is consulted here.
                    if (const std::string B = Prop("table-cell", Style, "background-color");
                        !B.empty() && B != "transparent")
                        Look += " bg " + B;
                    if (const std::string V = Prop("table-cell", Style, "vertical-align");
                        !V.empty() && V != "top")
                        Look += " valign " + V;
                    Cells += Indent + " cell " + std::to_string(r) + "," + std::to_string(c) + Look + "\n" +
                             Flow(Cell, Indent + "  ");
                } else {
                    continue;
                }
                ++c;
            }
            Grid += "\n";
        }
        return Indent + "table " + std::to_string(Rows.size()) + "x" + std::to_string(Columns) + "\n" + Grid +
               Cells;
    }

    // Styles keyed "family:name"; the default paragraph style is under "paragraph:".
    std::map<std::string, TStyle> FStyles;
    std::map<std::string, std::vector<TListLevel>> FLists;
    // Counters for levels 1 to 10, keyed by the outermost list's style.
    std::map<std::string, std::vector<int>> FCounters;
    // Set by Count and cleared by the next paragraph, so one list item gets one label.
    bool FLabelPending = false;
};
