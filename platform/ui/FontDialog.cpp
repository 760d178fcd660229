/*
 * Lets the user pick a font for TFontDialog and writes the choice back only on OK. Execute keeps a
 * copy of the font and then lets AnsweredByHook answer when it does; otherwise it runs a
 * TFontDialogWindow, parented to the active window, modally. The window fills its lists with the
 * families that pass the option filters and selects the current font in them. Every later change
 * rebuilds the window's own copy of the font from the controls and redraws the sample. On OK
 * Execute takes that copy and, with fdLimitSize, clamps its size; when there is no answer it puts
 * the saved font back.
 */
#include "platform/ui/FontDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Cp1250Literal.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/ui/Application.h"
#include "platform/ui/StdWidgets.h"

namespace {

// The four cuts of a family, in the order the style list shows them.
const std::array<TFontStyles, 4> CutStyles{TFontStyles{}, TFontStyles{fsItalic}, TFontStyles{fsBold},
                                           TFontStyles{fsBold, fsItalic}};

// Sizes offered in the size list. A size typed into the spin box need not be among them; the list
// then has no current item.
const std::array<int, 16> ListedSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The families the dialog offers: the installed ones and the classic names the program maps onto
// them, each once, as the font boxes list them.
std::vector<std::string> OfferedFamilies(TFontDialogOptions Options)
{
    std::vector<std::string> names;
    for (const TFontFamilyInfo& family : FontFamilies()) {
        // fdTrueTypeOnly filters exactly as fdScalableOnly does: either one keeps only scalable
        // families.
        if ((Options.Contains(fdScalableOnly) || Options.Contains(fdTrueTypeOnly)) && !family.Scalable)
            continue;
        if (Options.Contains(fdFixedPitchOnly) && !family.FixedPitch)
            continue;
        // With fdAnsiOnly a family stays only when its charset is ANSI_CHARSET. The names keep the
        // order in which FontFamilies yields them.
        if (Options.Contains(fdAnsiOnly) && family.Charset != ANSI_CHARSET)
            continue;
        names.push_back(family.Name);
    }
    return names;
}

// The dialog's window: family, cut and size chosen from lists, the effects ticked, and a sample of
// the font as it will look. It works on a copy of the font, which the caller takes on OK.
class TFontDialogWindow : public QDialog {
public:
    // The grid has captions in row 0. The family and cut lists fill rows 1 and 2 of columns 0 and
    // 1. The size spin box sits in row 1 and the size list in row 2 of column 2, with the effects
    // and the sample in row 3.
    TFontDialogWindow(QWidget* Parent, TFont& Font, TFontDialogOptions Options) : QDialog(Parent)
    {
        // Every edit goes to this copy. The caller's font changes only when Execute assigns
        // Chosen() after OK.
        FFont.Assign(&Font);
        setWindowTitle(ToQString("Písmo"_cp1250));
        auto* grid = new QGridLayout;
        FFamilies = AddList(grid, 0, QStringLiteral("familyList"));
        FCuts = AddList(grid, 1, QStringLiteral("styleList"));
        FSize = new QSpinBox;
        FSize->setObjectName(QStringLiteral("sizeEdit"));
        FSize->setRange(1, 1638);
        grid->addWidget(FSize, 1, 2);
        FSizes = AddList(grid, 2, QStringLiteral("sizeList"));
        AddCaption(grid, 0, ToQString("&Písmo:"_cp1250), FFamilies);
        AddCaption(grid, 1, ToQString("Řez pí&sma:"_cp1250), FCuts);
        AddCaption(grid, 2, QString::fromUtf8("&Velikost:"), FSize);

        for (const std::string& name : OfferedFamilies(Options))
            FFamilies->addItem(ToQString(name));
        // The cut names follow the order of CutStyles, so a row of FCuts indexes CutStyles
        // directly in both ShowFont and TakeChoice.
        for (const char* cut : {"Obyčejné"_cp1250, "Kurzíva"_cp1250, "Tučné"_cp1250, "Tučná kurzíva"_cp1250})
            FCuts->addItem(ToQString(cut));
        for (int size : ListedSizes)
            FSizes->addItem(QString::number(size));
        // Disabled controls still show the font's values, and TakeChoice still reads them, so the
        // font keeps its cut and size.
        FCuts->setEnabled(!Options.Contains(fdNoStyleSel));
        FSize->setEnabled(!Options.Contains(fdNoSizeSel));
        FSizes->setEnabled(!Options.Contains(fdNoSizeSel));

        auto* effects = new QGroupBox(QString::fromUtf8("Efekty"));
        auto* effectsLayout = new QVBoxLayout(effects);
        FStrikeOut = new QCheckBox(ToQString("Př&eškrtnuté"_cp1250));
        FStrikeOut->setObjectName(QStringLiteral("strikeOut"));
        FUnderline = new QCheckBox(ToQString("Po&dtržené"_cp1250));
        FUnderline->setObjectName(QStringLiteral("underline"));
        effectsLayout->addWidget(FStrikeOut);
        effectsLayout->addWidget(FUnderline);
        // Without fdEffects the box is only hidden. ShowFont still ticks the boxes from the font
        // and TakeChoice still reads them, so a font's strike-out or underline survives the
        // dialog.
        effects->setVisible(Options.Contains(fdEffects));
        grid->addWidget(effects, 3, 0);

        auto* sampleBox = new QGroupBox(ToQString("Ukázka"_cp1250));
        auto* sampleLayout = new QVBoxLayout(sampleBox);
        FSample = new QLabel(ToQString("AaBbYyZz ĚščŘžÝáÍé"_cp1250));
        FSample->setObjectName(QStringLiteral("sample"));
        FSample->setAlignment(Qt::AlignCenter);
        FSample->setMinimumHeight(60);
        sampleLayout->addWidget(FSample);
        grid->addWidget(sampleBox, 3, 1, 1, 2);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(2, 1);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(buttons);
        resize(520, 400);

        // ShowFont runs before any signal is connected. Otherwise setting the family row would
        // call TakeChoice while FCuts has no current row yet, and a bold font would be rewritten
        // as plain.
        ShowFont();
        connect(FFamilies, &QListWidget::currentRowChanged, this, [this] { TakeChoice(); });
        connect(FCuts, &QListWidget::currentRowChanged, this, [this] { TakeChoice(); });
        // Picking a listed size only sets the spin box, and its valueChanged then calls
        // TakeChoice. An empty text, which means no current item, leaves the spin box alone.
        connect(FSizes, &QListWidget::currentTextChanged, this, [this](const QString& Size) {
            if (!Size.isEmpty())
                FSize->setValue(Size.toInt());
        });
        connect(FSize, &QSpinBox::valueChanged, this, [this] { TakeChoice(); });
        connect(FStrikeOut, &QCheckBox::toggled, this, [this] { TakeChoice(); });
        connect(FUnderline, &QCheckBox::toggled, this, [this] { TakeChoice(); });
    }

    // Points at the window's own copy, so it is valid only while the window lives. Execute reads
    // it before the window goes out of scope.
    TFont* Chosen() { return &FFont; }

private:
    // The caption goes in row 0 above its list, and the buddy lets the caption's mnemonic move the
    // focus to that list.
    static void AddCaption(QGridLayout* Grid, int Column, const QString& Text, QWidget* Buddy)
    {
        auto* caption = new QLabel(Text);
        caption->setBuddy(Buddy);
        Grid->addWidget(caption, 0, Column);
    }

    static QListWidget* AddList(QGridLayout* Grid, int Column, const QString& Name)
    {
        auto* list = new QListWidget;
        list->setObjectName(Name);
        // Column 2 holds the spin box in row 1, so its list takes only row 2. Columns 0 and 1 span
        // rows 1 and 2.
        Grid->addWidget(list, Column == 2 ? 2 : 1, Column, Column == 2 ? 1 : 2, 1);
        return list;
    }

    // The lists show the font: its family by name (the family the name stands for when the list
    // has no such name), its cut, size and effects.
    void ShowFont()
    {
        // Names match without regard to case. With no match, the family that Qt actually resolves
        // the font to is looked up instead. If that fails as well, row -1 leaves no family
        // selected.
        int family = FamilyRow(ToQString(FFont.Name()));
        if (family < 0)
            family = FamilyRow(QFontInfo(ToQFont(FFont)).family());
        FFamilies->setCurrentRow(family);
        if (family >= 0)
            FFamilies->scrollToItem(FFamilies->item(family), QAbstractItemView::PositionAtCenter);
        const TFontStyles style = FFont.Style();
        // Only bold and italic choose the cut. For example, {fsBold, fsUnderline} gives {fsBold},
        // which is row 2. The underline goes to its check box below.
        const TFontStyles cut = TFontStyles{} +
                                (style.Contains(fsBold) ? TFontStyles{fsBold} : TFontStyles{}) +
                                (style.Contains(fsItalic) ? TFontStyles{fsItalic} : TFontStyles{});
        FCuts->setCurrentRow(
            static_cast<int>(std::find(CutStyles.begin(), CutStyles.end(), cut) - CutStyles.begin()));
        FSize->setValue(FFont.Size());
        const QList<QListWidgetItem*> size =
            FSizes->findItems(QString::number(FFont.Size()), Qt::MatchExactly);
        // Only a listed size gets a current item. For example, 13 leaves the list without one
        // while the spin box shows 13.
        FSizes->setCurrentItem(size.isEmpty() ? nullptr : size.front());
        FStrikeOut->setChecked(style.Contains(fsStrikeOut));
        FUnderline->setChecked(style.Contains(fsUnderline));
        FSample->setFont(ToQFont(FFont));
    }

    // Returns the first row whose text equals Name without regard to case, or -1 when no row does.
    int FamilyRow(const QString& Name) const
    {
        for (int row = 0; row < FFamilies->count(); ++row)
            if (FFamilies->item(row)->text().compare(Name, Qt::CaseInsensitive) == 0)
                return row;
        return -1;
    }

    // Rebuilds the whole font from the controls. The name changes only while a family is selected.
    // A cut row of -1 counts as plain. For example, cut row 3 with Underline ticked gives {fsBold,
    // fsItalic, fsUnderline}.
    void TakeChoice()
    {
        if (QListWidgetItem* family = FFamilies->currentItem())
            FFont.SetName(FromQString(family->text()));
        TFontStyles style = FCuts->currentRow() >= 0 ? CutStyles.at(FCuts->currentRow()) : TFontStyles{};
        if (FStrikeOut->isChecked())
            style = style + fsStrikeOut;
        if (FUnderline->isChecked())
            style = style + fsUnderline;
        FFont.SetStyle(style);
        FFont.SetSize(FSize->value());
        FSample->setFont(ToQFont(FFont));
    }

    TFont FFont;
    QListWidget* FFamilies = nullptr;
    QListWidget* FCuts = nullptr;
    QListWidget* FSizes = nullptr;
    QSpinBox* FSize = nullptr;
    QCheckBox* FStrikeOut = nullptr;
    QCheckBox* FUnderline = nullptr;
    QLabel* FSample = nullptr;
};

} // namespace

// The dialog owns its font from construction on. SetFont assigns into it and never replaces it.
TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

// Without fdLimitSize every size passes. A limit of 0 or less does not apply. For example, with
// min 8 and max 0, 6 is refused and 100 is allowed.
bool TFontDialog::SizeAllowed(int32_t Size) const
{
    if (!FOptions.Contains(fdLimitSize))
        return true;
    return (FMinFontSize <= 0 || Size >= FMinFontSize) && (FMaxFontSize <= 0 || Size <= FMaxFontSize);
}

bool TFontDialog::Execute()
{
    // Taken before DoShow and the hook, so any change that ends without an answer can be undone at
    // the end.
    TFont saved;
    saved.Assign(FFont.get());
    bool answer = false;
    DoShow();
    // An answer from the hook that carries a size outside the limits is refused, not clamped. The
    // font is then restored below.
    if (AnsweredByHook(answer)) {
        // The dialog does not close with a size outside the limits.
        if (answer && !SizeAllowed(FFont->Size()))
            answer = false;
    } else {
        TFontDialogWindow dialog(QApplication::activeWindow(), *FFont, FOptions);
        answer = dialog.exec() == QDialog::Accepted;
        if (answer) {
            FFont->Assign(dialog.Chosen());
            // The window's answer is clamped instead. For example, with min 8 and max 72, a chosen
            // 100 becomes 72 and a chosen 6 becomes 8.
            if (FOptions.Contains(fdLimitSize)) {
                int32_t size = FFont->Size();
                if (FMinFontSize > 0)
                    size = std::max(size, FMinFontSize);
                if (FMaxFontSize > 0)
                    size = std::min(size, FMaxFontSize);
                FFont->SetSize(size);
            }
        }
    }
    DoClose();
    // Covers a cancel, a refused hook answer and any change made while the dialog ran.
    if (!answer)
        FFont->Assign(&saved);
    return answer;
}

void TFontDialog::DeclareProperties(TProperties<TFontDialog>& P)
{
    // The defaults given here match the member initializers in the header: fdScreen, {fdEffects}
    // and limits of 0.
    P.Enumeration("Device", &TFontDialog::Device, &TFontDialog::SetDevice, FontDialogDeviceNames)
        .Default(fdScreen);
    P.Object("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    P.Integer("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    P.Integer("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    P.Set("Options", &TFontDialog::Options, &TFontDialog::SetOptions, FontDialogOptionNames)
        .Default(TFontDialogOptions{fdEffects});
    P.Event("OnApply", &TFontDialog::OnApply);
}
