#include "platform/ui/MenuKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The accelerator of a caption: the character after a single "&" ("&&" is a literal "&").
QChar AcceleratorOf(const QString& Caption)
{
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != QLatin1Char('&'))
            continue;
        if (Caption[i + 1] != QLatin1Char('&'))
            return Caption[i + 1];
        ++i;
    }
    return {};
}

// The first character a person sees: "&" marks skipped, "&&" read as "&".
QChar FirstShownCharacter(const QString& Caption)
{
    if (Caption.isEmpty())
        return {};
    if (Caption[0] != QLatin1Char('&'))
        return Caption[0];
    return Caption.size() > 1 ? Caption[1] : QChar();
}

bool SameLetter(QChar A, QChar B)
{
    return !A.isNull() && !B.isNull() && A.toUpper() == B.toUpper();
}

// The caption of an entry a letter can go to; empty for the others. The shortcut column ("\t...")
// is not part of it.
QString ChoosableCaption(const QAction* Action)
{
    if (Action->isSeparator() || !Action->isVisible() || !Action->isEnabled())
        return {};
    const QString text = Action->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

void SendKey(QWidget* Widget, int Key)
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &press);
}

class TMenuKeyboardFilter : public QObject {
public:
    explicit TMenuKeyboardFilter(QObject* Parent) : QObject(Parent) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Show:
            if (QWidget* active = QApplication::activeWindow(); active && active != Watched)
                FActiveBefore = active;
            return false;
        case QEvent::WindowActivate:
            // Activated after it closed (a window system without a window manager activates what it
            // shows, late): the window it was opened over takes activation back, unless the chosen
            // command opened a modal window meanwhile, which keeps it.
            if (auto* menu = qobject_cast<QMenu*>(Watched); menu && !menu->isVisible()) {
                QWidget* modal = QApplication::activeModalWidget();
                if (QWidget* owner = modal ? modal : FActiveBefore.data())
                    owner->activateWindow();
            }
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(Event);
        if (auto* bar = qobject_cast<QMenuBar*>(Watched); bar && IsLoneF10(*key))
            return LeaveBar(*bar);
        if (key->text().size() != 1 || !key->text()[0].isLetterOrNumber() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (auto* menu = qobject_cast<QMenu*>(Watched))
            return LetterInMenu(*menu, key->text()[0]);
        if (auto* bar = qobject_cast<QMenuBar*>(Watched))
            return LetterInBar(*bar, key->text()[0]);
        return false;
    }

private:

    static bool IsLoneF10(const QKeyEvent& Key)
    {
        return Key.key() == Qt::Key_F10 && (Key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }

    // F10 selects the bar from the window and leaves it from the bar, as Escape does, giving the
    // keyboard back to the control that had it.
    static bool LeaveBar(QMenuBar& Bar)
    {
        if (!Bar.activeAction())
            return false;
        SendKey(&Bar, Qt::Key_Escape);
        return true;
    }


    // Qt handles the "&" marks itself; the first letters are ours.
    static bool LetterInMenu(QMenu& Menu, QChar Letter)
    {
        const QList<QAction*> actions = Menu.actions();
        const TMenuLetterTarget target = FindMenuLetterTarget(Menu, Letter);
        if (target.Index < 0 || target.Accelerator)
            return false;
        Menu.setActiveAction(actions[target.Index]);
        // Enter does what it does with the item highlighted: opens its sub-menu or chooses it.
        if (target.Choose)
            SendKey(&Menu, Qt::Key_Return);
        return true;
    }

    // The bar walks to the entry as Right would; Enter then opens it at its first item.
    static bool LetterInBar(QMenuBar& Bar, QChar Letter)
    {
        const TMenuLetterTarget target = FindMenuLetterTarget(Bar, Letter);
        if (target.Index < 0 || target.Accelerator)
            return false;
        GoToMenuBarEntry(Bar, target);
        return true;
    }

    QPointer<QWidget> FActiveBefore;
};

// The toolkit's look paints a bar entry highlighted only while its menu is open, so an entry the
// keyboard selected (F10, Alt, Alt and a letter several menus begin with) showed nothing. While the bar
// has the keyboard, its selected entry is painted as the open one is.
class TMenuBarKeyboardStyle : public QProxyStyle {
public:
    explicit TMenuBarKeyboardStyle(QObject* Parent) : QProxyStyle(QApplication::style()->name())
    {
        setParent(Parent);
    }

    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
        if (Element != CE_MenuBarItem || !item || !(item->state & State_Selected) || !Widget ||
            !Widget->hasFocus()) {
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
            return;
        }
        QStyleOptionMenuItem selected = *item;
        selected.state |= State_Sunken;
        QProxyStyle::drawControl(Element, &selected, Painter, Widget);
    }
};

} // namespace

TMenuLetterTarget FindMenuLetterTarget(const std::vector<QString>& Captions, int Current, QChar Letter)
{
    const int count = static_cast<int>(Captions.size());
    const auto findFrom = [&](auto Matches) {
        std::vector<int> found;
        for (int i = 0; i < count; ++i)
            if (!Captions[static_cast<size_t>(i)].isEmpty() && Matches(Captions[static_cast<size_t>(i)]))
                found.push_back(i);
        return found;
    };
    bool accelerator = true;
    std::vector<int> found =
        findFrom([&](const QString& Caption) { return SameLetter(AcceleratorOf(Caption), Letter); });
    if (found.empty()) {
        accelerator = false;
        found = findFrom(
            [&](const QString& Caption) { return SameLetter(FirstShownCharacter(Caption), Letter); });
    }
    if (found.empty())
        return {};
    int next = found.front();
    for (int index : found)
        if (index > Current) {
            next = index;
            break;
        }
    return {next, found.size() == 1, accelerator};
}

TMenuLetterTarget FindMenuLetterTarget(const QWidget& Menu, QChar Letter)
{
    const QList<QAction*> actions = Menu.actions();
    std::vector<QString> captions;
    captions.reserve(static_cast<size_t>(actions.size()));
    for (const QAction* action : actions)
        captions.push_back(ChoosableCaption(action));
    const QAction* active = nullptr;
    if (auto* bar = qobject_cast<const QMenuBar*>(&Menu))
        active = bar->activeAction();
    else if (auto* menu = qobject_cast<const QMenu*>(&Menu))
        active = menu->activeAction();
    return FindMenuLetterTarget(captions, static_cast<int>(actions.indexOf(active)), Letter);
}

void GoToMenuBarEntry(QMenuBar& Bar, const TMenuLetterTarget& Target)
{
    const QList<QAction*> actions = Bar.actions();
    if (Target.Index < 0 || Target.Index >= actions.size())
        return;
    QAction* action = actions[Target.Index];
    for (qsizetype step = 0; step < actions.size() && Bar.activeAction() != action; ++step)
        SendKey(&Bar, Qt::Key_Right);
    if (Target.Choose && Bar.activeAction() == action)
        SendKey(&Bar, Qt::Key_Return);
}

void PrepareMenuForKeyboard(QWidget* Menu)
{
    if (qobject_cast<QMenu*>(Menu))
        Menu->setAttribute(Qt::WA_ShowWithoutActivating);
    if (qobject_cast<QMenuBar*>(Menu))
        Menu->setStyle(new TMenuBarKeyboardStyle(Menu));
    Menu->installEventFilter(new TMenuKeyboardFilter(Menu));
}
