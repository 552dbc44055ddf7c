/*
 * Builds each top-level window from a table of makers and shows it with the chosen locale's
 * catalogues loaded. It then gathers one message for each text that does not fit. CutTexts walks
 * every visible child and, by widget type, asks a measuring function to compare the size the text
 * needs in the widget's font with the rectangle its style gives it. Each misfit is turned into a
 * message through TooSmall or Cut. Borrowed owns the services the windows hold by reference and is
 * created before the window, so it outlives it. Paged dialogs are measured page by page, and their
 * headings are compared with one another.
 */
#include "archive/tdownloadhistory.h"
#include "core/installedfiles.h"
#include "core/translate.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "maintenance/window/tfrmmsnwebupdate.h"
#include "model/tgrouptreemodel.h"
#include "session/igroupstatestore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/catalogues.h"
#include "tests/ui/windowfixture.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmcheckarchive.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnabout.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tfrmmsnreorder.h"
#include "ui/tfrmprogress.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/tsilentdesktop.h"
#include "web/tpageutilityweb.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

// Every window and dialog of Harvella and Vistelle, opened at the size it
// first takes, shows each text of its labels, check boxes, buttons, fields,
// column headings and status bars whole, in every shipped language. Texts
// are measured with the widgets' fonts against their real geometry: a layout
// squeezed into a fixed-size dialog cuts a text without any warning.

namespace {

// The style options the widgets themselves paint with; initStyleOption is
// protected, so it is reached through a member pointer.
template <class Widget, class Option> struct PaintOption : Widget
{
    // PaintOption is never constructed. Deriving from Widget only gives access to the member
    // pointer. Of default-constructs the option and has the widget fill it exactly as it would
    // before painting.
    static Option Of(const Widget& widget)
    {
        Option option;
        (widget.*(&PaintOption::initStyleOption))(&option);
        return option;
    }
};

// Falls back to the class name when the object name is empty, so every message still points at
// some widget.
QString Name(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// Produces lines such as btOk "OK": needs 120x16, has 100x20, which the test joins into its
// failure message.
QString Cut(const QWidget& widget, const QString& text, const QString& how)
{
    return QStringLiteral("%1 \"%2\": %3").arg(Name(widget), text, how);
}

// An empty string means the text fits in both dimensions. Callers that care only about width pass
// 0 for both heights, so the height check always passes.
QString TooSmall(const QWidget& widget, const QString& text, QSize needed, QSize has)
{
    if (needed.width() <= has.width() && needed.height() <= has.height())
        return {};
    return Cut(widget, text,
               QStringLiteral("needs %1x%2, has %3x%4")
                   .arg(needed.width())
                   .arg(needed.height())
                   .arg(has.width())
                   .arg(has.height()));
}

// A widget that reaches past one of its parents is cut by it, except below
// the bottom of a scrolling area, which the user scrolls to.
QString OutsideItsParents(const QWidget& widget, const QWidget& window)
{
    // area starts in the widget's own coordinates and is moved into each parent's in turn. The
    // walk stops at the window, which is taken to be whole.
    QRect area = widget.rect();
    const QWidget* child = &widget;
    for (const QWidget* parent = widget.parentWidget(); child != &window && parent;
         child = parent, parent = parent->parentWidget()) {
        // For a child at x=10 that is 50 wide inside a parent 55 wide, area.right() becomes 59,
        // which is at least 55, so the child is reported.
        area.translate(child->pos());
        const auto* scroll = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        // A parent that is a scroll area's viewport still cuts sideways but not at its top or
        // bottom.
        const bool scrolls = scroll && scroll->viewport() == parent;
        if (area.left() < 0 || area.right() >= parent->width() ||
            (!scrolls && (area.top() < 0 || area.bottom() >= parent->height())))
            return Cut(widget, {}, QStringLiteral("reaches outside %1").arg(Name(*parent)));
        // Clipping to the viewport means the outer parents judge only the part that is in sight.
        if (scrolls)
            area = area.intersected(parent->rect());
        if (area.isEmpty())
            return {}; // scrolled out of sight, whole when scrolled to
    }
    return {};
}

QString LabelCut(const QLabel& label)
{
    // Labels with no text and picture labels have nothing to cut.
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return {};
    // A wrapping label can only grow downward. The height heightForWidth asks for at the present
    // width is compared with the real height, and both widths are 0.
    if (label.wordWrap())
        return TooSmall(label, label.text(), {0, label.heightForWidth(label.width())},
                        {0, label.height()});
    // contentsRect already leaves out the frame, and the label's margin is taken off each side
    // again.
    const QRect area = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                     -label.margin(), -label.margin());
    QSize needed;
    // AutoText is resolved with mightBeRichText, the same test QLabel applies. Rich text is then
    // laid out by a document in the label's font with no document margin.
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()))) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(label.text());
        needed = document.size().toSize();
    } else {
        // TextShowMnemonic measures "&Open" as it is drawn, without the ampersand.
        needed = label.fontMetrics().size(Qt::TextShowMnemonic, label.text());
    }
    return TooSmall(label, label.text(), needed, area.size());
}

QString ButtonCut(const QAbstractButton& button)
{
    if (button.text().isEmpty())
        return {};
    QSize needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    QRect contents;
    // For check and radio boxes the room is the contents rectangle beside the indicator, not the
    // whole widget.
    if (const auto* check = qobject_cast<const QCheckBox*>(&button)) {
        const auto option = PaintOption<QCheckBox, QStyleOptionButton>::Of(*check);
        contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(&button)) {
        const auto option = PaintOption<QRadioButton, QStyleOptionButton>::Of(*radio);
        contents = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    } else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        const auto option = PaintOption<QPushButton, QStyleOptionButton>::Of(*push);
        contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // A push button's icon shares the contents rectangle, so its width plus four pixels is
        // added to what the text needs.
        if (!push->icon().isNull())
            needed.rwidth() += push->iconSize().width() + 4;
    } else {
        // A tool button lays out its picture and text itself.
        return TooSmall(button, button.text(), button.sizeHint(), button.size());
    }
    return TooSmall(button, button.text(), needed, contents.size());
}

// A field shows its text, or its hint while empty, without scrolling.
QString LineEditCut(const QLineEdit& edit)
{
    // An empty field is judged by its placeholder, which is what the user then sees.
    const QString text = edit.text().isEmpty() ? edit.placeholderText() : edit.text();
    // Fields that echo masks or nothing do not show their text, so they are skipped.
    if (text.isEmpty() || edit.echoMode() != QLineEdit::Normal)
        return {};
    const auto option = PaintOption<QLineEdit, QStyleOptionFrame>::Of(edit);
    const QMargins margins = edit.textMargins();
    // QLineEdit keeps two pixels free on either side of its text.
    const int width =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
        margins.left() - margins.right() - 4;
    // Only the width is compared, because a line edit never wraps.
    return TooSmall(edit, text, {edit.fontMetrics().horizontalAdvance(text), 0}, {width, 0});
}

QString ComboBoxCut(const QComboBox& combo)
{
    if (combo.isEditable() || combo.currentText().isEmpty())
        return {}; // its line edit is measured
    // The edit-field sub-control is the part of the closed combo that shows the current text,
    // beside the arrow.
    const auto option = PaintOption<QComboBox, QStyleOptionComboBox>::Of(combo);
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return TooSmall(combo, combo.currentText(),
                    {combo.fontMetrics().horizontalAdvance(combo.currentText()), 0},
                    {field.width(), 0});
}

QString GroupBoxCut(const QGroupBox& box)
{
    if (box.title().isEmpty())
        return {};
    const auto option = PaintOption<QGroupBox, QStyleOptionGroupBox>::Of(box);
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // Only the title reaching past the left or right edge counts. The title's height is not
    // checked.
    return label.left() < 0 || label.right() >= box.width()
               ? Cut(box, box.title(), QStringLiteral("title wider than the box"))
               : QString();
}

// Each heading fits its section, and every section lies inside the view:
// a column reached only by scrolling sideways is as good as cut.
QStringList HeaderCuts(const QHeaderView& header)
{
    QStringList cuts;
    // The style's header margin is counted on both sides of each heading.
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        // The heading text comes from the model in the header's own orientation, using the display
        // role.
        const QString text = header.model()->headerData(section, header.orientation()).toString();
        const int needed = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (QString cut = TooSmall(header, text, {needed, 0}, {header.sectionSize(section), 0});
            !cut.isEmpty())
            cuts << cut;
        // The position is relative to the viewport, so a section that ends past the viewport's
        // width needs sideways scrolling. This check is independent of the fit above, and one
        // section can give both messages.
        if (header.sectionViewportPosition(section) + header.sectionSize(section) >
            header.viewport()->width())
            cuts << Cut(header, text, QStringLiteral("column off the view's edge"));
    }
    return cuts;
}

// The cells of a list's rows in sight, measured as its delegate draws them;
// a list that wraps its texts shows them whole by its own rule.
QStringList CellCuts(const QTreeView& list)
{
    QStringList cuts;
    // A wrapping list or one without a model yields no cuts.
    if (list.wordWrap() || !list.model())
        return cuts;
    // The option is built by hand from the viewport's state and the list's font. When no valid
    // icon size is set, decorations are assumed to be 16x16.
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.font = list.font();
    option.fontMetrics = list.fontMetrics();
    option.decorationSize = list.iconSize().isValid() ? list.iconSize() : QSize(16, 16);
    const QAbstractItemModel& model = *list.model();
    // Only rows directly under the root index are visited; expanded children are not measured.
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
        for (int column = 0; column < model.columnCount(list.rootIndex()); ++column) {
            const QModelIndex index = model.index(row, column, list.rootIndex());
            const QRect cell = list.visualRect(index);
            // Hidden columns and cells scrolled outside the viewport are skipped.
            if (list.isColumnHidden(column) || !cell.intersects(list.viewport()->rect()))
                continue;
            // The width the delegate asks for is compared with the cell's visual width, as the
            // delegate would elide it.
            const int needed = list.itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (QString cut =
                    TooSmall(list, index.data().toString(), {needed, 0}, {cell.width(), 0});
                !cut.isEmpty())
                cuts << cut;
        }
    }
    return cuts;
}

QString StatusBarCut(const QStatusBar& bar)
{
    const QFontMetrics& metrics = bar.fontMetrics();
    // The bar must first hold one line of its font. If it does, the current message must fit its
    // width; an empty message needs no width and always fits.
    if (bar.height() < metrics.height())
        return Cut(bar, bar.currentMessage(),
                   QStringLiteral("%1 pixels high for a line of %2")
                       .arg(bar.height())
                       .arg(metrics.height()));
    return TooSmall(bar, bar.currentMessage(), {metrics.horizontalAdvance(bar.currentMessage()), 0},
                    {bar.width(), 0});
}

QString ProgressBarCut(const QProgressBar& bar)
{
    if (!bar.isTextVisible() || bar.text().isEmpty())
        return {};
    // The whole text size is compared with the bar's whole size, ignoring the groove and chunk.
    return TooSmall(bar, bar.text(), bar.fontMetrics().size(0, bar.text()), bar.size());
}

// Every text of the window that is cut at its present size.
QStringList CutTexts(const QWidget& window)
{
    QStringList cuts;
    const auto add = [&](const QString& cut) {
        if (!cut.isEmpty())
            cuts << cut;
    };
    // findChildren searches recursively. Widgets hidden relative to the window are skipped, and so
    // are nested windows, which have their own size.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        // Every widget is checked against its parents, whatever its type, before its text is
        // measured.
        add(OutsideItsParents(*widget, window));
        // The first matching cast wins. A QCheckBox therefore goes only through ButtonCut, and an
        // editable combo's inner line edit is measured as a separate child.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(LabelCut(*label));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(ButtonCut(*button));
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            add(LineEditCut(*edit));
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            add(ComboBoxCut(*combo));
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            add(GroupBoxCut(*box));
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            cuts << HeaderCuts(*header);
        else if (const auto* list = qobject_cast<const QTreeView*>(widget))
            cuts << CellCuts(*list);
        else if (const auto* status = qobject_cast<const QStatusBar*>(widget))
            add(StatusBarCut(*status));
        else if (const auto* progress = qobject_cast<const QProgressBar*>(widget))
            add(ProgressBarCut(*progress));
    }
    return cuts;
}

// Answers every choice with an empty string, as if the user chose nothing.
class NoChooser : public IFileChooser
{
public:
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// Reports one fixed state for every user and group and ignores every write.
class NoGroupStates : public IGroupStateStore
{
public:
    std::optional<QString> ReadGroupState(const QString&, const QString&) override
    {
        return QStringLiteral("C:N");
    }
    void SetGroupFlag(const QString&, const QString&, TGroupFlag, bool) override {}
    void DeleteGroupState(const QString&, const QString&) override {}
};

// The group names are shared by the tree, the main window, the reorder window and the progress
// window. Their count sets the group range and the number of progress rows.
const QString kUser = QStringLiteral("ada.lovelace@harvella.example");
const QStringList kGroups{QStringLiteral("MountainHikers"), QStringLiteral("CityLights"),
                          QStringLiteral("GardenClub"), QStringLiteral("NightOwlsArt")};

// What the windows borrow, made fresh for each row.
struct Borrowed : uitest::DialogFixture
{
    testsupport::ScriptedPrompts scripted;
    testsupport::RecordingShell shell;
    NoChooser chooser;
    NoGroupStates states;
    TSilentDesktop desktop;
    TServiceConfig service;
    TMSNDownloadOptions options;
    std::unique_ptr<TGroupTreeModel> tree;
    std::unique_ptr<TPageUtilityWeb> web;
    std::unique_ptr<TDownloadHistory> history;
    // The check window's, on the default root as the program's history.
    std::unique_ptr<TDownloadHistory> archiveHistory;
    std::unique_ptr<TDownloadRun> run;

    // Options are loaded before the tree is built. The tree is given the user and the four groups
    // so that windows borrowing it show filled rows.
    Borrowed()
    {
        options.Load();
        // The sounds where the package installs them, not in the build folder.
        options.strSucessWaveFile = QStringLiteral("/usr/share/harvella/ok.wav");
        options.strErrorWaveFile = QStringLiteral("/usr/share/harvella/error.wav");
        tree = std::make_unique<TGroupTreeModel>(states, scripted, shell, service.strServiceBase);
        tree->SetUserName(kUser);
        tree->LoadGroupTree(kGroups);
    }
};

// A window filled as its use fills it.
using WindowMaker = std::function<std::unique_ptr<QWidget>(Borrowed&)>;

// A signed-out window is measured as built. A signed-in one receives the user, the group count,
// the signed-in state and the group list, so its tree and status show real content.
std::unique_ptr<QWidget> MainWindow(Borrowed& b, bool signedIn)
{
    auto main = std::make_unique<TfrmMSNMain>(
        TMainWindowServices{*b.store, *b.prompts, b.shell, b.service, b.options});
    if (signedIn) {
        main->Tree().SetUserName(kUser);
        main->SetGroupCount(int(kGroups.size()));
        main->EnterSignedInState();
        main->LoadGroupTree(kGroups);
    }
    return main;
}

// The page picks which Prepare call fills the dialog, and any page other than the message and
// input boxes gets the login box.
std::unique_ptr<QWidget> CommonDialog(Borrowed& b, TfrmCommonDlg::Page page)
{
    auto dialog = std::make_unique<TfrmCommonDlg>(nullptr, b.store.get(), b.prompts.get());
    if (page == TfrmCommonDlg::pgMessageBox)
        dialog->PrepareMessageBox(Tr("Do you really want to clear the options ?"),
                                  IPrompts::mkConfirmation, true);
    else if (page == TfrmCommonDlg::pgInputBox)
        dialog->PrepareInputBox(Tr("Add Group"), Tr("Enter a already registered group name"),
                                QStringLiteral("GardenClub"));
    else
        dialog->PreparePasswordBox(Tr("MSN Login."), kUser, QStringLiteral("secret"), false);
    return dialog;
}

std::unique_ptr<QWidget> ProgressWindow(Borrowed& b)
{
    // The web utility, history and run are stored in Borrowed because the progress window keeps
    // using them after this function returns.
    b.web = std::make_unique<TPageUtilityWeb>(b.options, b.service);
    b.history =
        std::make_unique<TDownloadHistory>(testsupport::FreshFolder(QStringLiteral("history")));
    TDownloadServices services;
    services.web = b.web.get();
    services.history = b.history.get();
    // Shown, never started: the postings below fill it as a run would.
    b.run = std::make_unique<TDownloadRun>(kUser, b.options, kGroups, services);
    auto window = std::make_unique<TfrmMSNProgressXX>(b.scripted, b.shell);
    window->ShowRun(*b.run, QStringLiteral("Harvella"));
    TRunProgress& posted = b.run->Progress();
    // These emits go through the run's progress object as a running download would. The group bar
    // is set to 2 of a 0–4 range and the file bar to 7 of 0–12, with formatted status lines.
    Q_EMIT posted.SetGroupRange(0, int(kGroups.size()));
    Q_EMIT posted.SetGroupStatus(
        FormatText(Tr("Downloading From Group - %s (%d of %d)"),
                   {QStringLiteral("GardenClub"), QStringLiteral("3"), QStringLiteral("4")}),
        2);
    Q_EMIT posted.SetFileRange(0, 12);
    Q_EMIT posted.SetFileStatus(FormatText(Tr("Downloading From Album %s - Page %d"),
                                           {QStringLiteral("Roses"), QStringLiteral("1")}),
                                7);
    // The first row gets a different status from the rest, so both status texts appear in the
    // window.
    for (int row = 0; row < int(kGroups.size()); ++row)
        Q_EMIT posted.UpdateGroupRow(row, 12, row == 0 ? dsOkNoDups : dsIncomplete, 12345, 12345);
    return window;
}

std::unique_ptr<QWidget> CheckWindow(Borrowed& borrowed)
{
    // A recorded picture that is gone and one nobody recorded give the
    // findings rows of several kinds.
    const QString saveDir = testsupport::FreshFolder(QStringLiteral("archive"));
    // A fresh save folder holds one file that was never recorded. The history records a file that
    // is never created, so the check finds both kinds.
    const QString folder = saveDir + QStringLiteral("/GardenClub/Roses/");
    QDir().mkpath(folder);
    QFile stray(folder + QStringLiteral("stray.jpg"));
    if (stray.open(QIODevice::WriteOnly))
        stray.write("x");
    stray.close();
    borrowed.archiveHistory = std::make_unique<TDownloadHistory>();
    borrowed.archiveHistory->RecordDownloadedFile(kUser, QStringLiteral("GardenClub"),
                                                  QStringLiteral("Roses"),
                                                  folder + QStringLiteral("Roses 07.jpg"));
    auto window = std::make_unique<TfrmCheckArchive>(*borrowed.archiveHistory, saveDir, kUser);
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btCancel"));
    // The check is taken as finished once Cancel is disabled. After 30000 ms the window is
    // measured anyway, with only a warning logged.
    if (!QTest::qWaitFor([cancel] { return !cancel->isEnabled(); }, 30000))
        qWarning("the check did not end");
    return window;
}

std::unique_ptr<QWidget> SmallProgress(Borrowed&)
{
    // Shown with a caption and nothing else.
    auto window = std::make_unique<TfrmProgress>();
    window->ShowProgress(Tr("Browser Cache"));
    return window;
}

// Built once. A data row stores only its index into this table, and the names label the rows. Each
// maker builds a new window bound to that row's Borrowed.
const std::vector<std::pair<const char*, WindowMaker>>& Windows()
{
    static const std::vector<std::pair<const char*, WindowMaker>> windows{
        {"main window signed out", [](Borrowed& b) { return MainWindow(b, false); }},
        {"main window signed in", [](Borrowed& b) { return MainWindow(b, true); }},
        {"message box", [](Borrowed& b) { return CommonDialog(b, TfrmCommonDlg::pgMessageBox); }},
        {"input box", [](Borrowed& b) { return CommonDialog(b, TfrmCommonDlg::pgInputBox); }},
        {"login box", [](Borrowed& b) { return CommonDialog(b, TfrmCommonDlg::pgPasswordBox); }},
        {"profile editor",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNProfiles>(nullptr, *b.store, *b.prompts);
         }},
        {"about",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNAbout>(nullptr, b.shell, b.service);
         }},
        {"download options",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNChooseOptions>(b.options, *b.tree, b.scripted,
                                                           b.chooser, *b.registry);
         }},
        {"reorder",
         [](Borrowed&) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNReorder>(kGroups);
         }},
        {"settings",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNOptions>(b.options, *b.registry, b.scripted, b.chooser,
                                                     nullptr);
         }},
        {"progress", ProgressWindow},
        {"small progress", SmallProgress},
        {"check archive", CheckWindow},
        {"update check",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmMSNWebUpdate>(b.shell, b.service);
         }},
        {"viewer",
         [](Borrowed& b) -> std::unique_ptr<QWidget> {
             return std::make_unique<TfrmIEEPreview>(b.desktop, QStringList{});
         }},
    };
    return windows;
}

// The settings pages' headings name the dialog alike: "Options - Network"
// beside "Options – Sounds" reads as two dialogs.
QStringList HeadingsUnlike(const QStringList& headings)
{
    QStringList unlike;
    // The first two space-separated words of the first heading name the dialog. "Options -
    // Network" gives "Options -", so "Options – Sounds" does not start with it and is reported.
    // With no headings the prefix is empty and nothing is reported.
    const QString dialog = headings.value(0).section(QLatin1Char(' '), 0, 1);
    for (const QString& heading : headings)
        if (!heading.startsWith(dialog))
            unlike << QStringLiteral("heading \"%1\" unlike \"%2\"").arg(heading, dialog);
    return unlike;
}

} // namespace

class TestCutText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Removing the catalogues after each row keeps one row's locale from leaking into the next.
    void cleanup() { uitest::RemoveCatalogues(); }

    // Every window is paired with each locale, so the fifteen windows give thirty rows.
    void everyTextIsWhole_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("locale");
        for (int window = 0; window < int(Windows().size()); ++window)
            for (const char* locale : {"en_GB", "de_DE"})
                QTest::addRow("%s, %s", Windows().at(window).first, locale)
                    << window << QString::fromLatin1(locale);
    }

    void everyTextIsWhole()
    {
        QFETCH(int, window);
        QFETCH(QString, locale);
        // The folder to load catalogues from is read from the environment.
        const QString binDir = qEnvironmentVariable("HARVELLA_BIN_DIR");
        for (const QString& program : {QStringLiteral("harvella"), QStringLiteral("vistelle")})
            QVERIFY(installedfiles::LoadTranslations(program, program, QLocale(locale), binDir) ||
                    locale.startsWith(QLatin1String("en")));
        // Borrowed is declared first so that it is destroyed after the window that borrows from
        // it.
        Borrowed borrowed;
        const std::unique_ptr<QWidget> shown = Windows().at(window).second(borrowed);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // A dialog of pages is read page by page.
        auto* pages = shown->findChild<QStackedWidget*>(QStringLiteral("nbOptions"));
        QStringList cuts;
        QStringList headings;
        for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
            if (pages) {
                pages->setCurrentIndex(page);
                // Processing events lets the new page be laid out before it is measured.
                QCoreApplication::processEvents();
                // The first label found on a page is taken as that page's heading.
                headings << pages->currentWidget()->findChild<QLabel*>()->text();
            }
            cuts << CutTexts(*shown);
        }
        // Widgets outside the stack are measured on every page, so their messages repeat and are
        // merged here.
        cuts.removeDuplicates();
        cuts << HeadingsUnlike(headings);
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(u'\n')));
    }
};

// QTEST_MAIN provides the application the windows need and runs each data row.
QTEST_MAIN(TestCutText)
#include "tst_cuttext.moc"
