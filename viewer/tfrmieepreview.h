#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class IViewerDesktop;
class QAction;
class QLabel;
class QSpinBox;
class QSplitter;
class QSystemTrayIcon;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TViewer;

// Vistelle's main window: the list of files handed over by Harvella or added
// by the user, the media panel showing the selected one, the slide show and
// the notification-area icon. Closing hides it to the tray unless the user
// says otherwise; where the desktop has no notification area, "to the tray"
// minimises it to the task bar and the close box closes it. The handlers
// keep the names of the controls they serve. Main thread.
class TfrmIEEPreview : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kMaxItems = 201;
    // Whether the desktop shows notification-area icons.
    using TrayCheck = bool (*)();

    // arguments: the program's command line ("-minimize" sends the window to
    // the tray half a second after it is first shown).
    // The tray is asked for with QSystemTrayIcon's own check; tests put in
    // theirs with SetTrayCheck.
    TfrmIEEPreview(IViewerDesktop& desktop, QStringList arguments, QWidget* parent = nullptr);
    ~TfrmIEEPreview() override;

    void SetTrayCheck(TrayCheck check) { m_trayAvailable = check; }

    // The intake of every hand-off text.
    void AddPreviewFile(const QString& text);
    // Files a person chose (the file dialog, the command line): each is
    // listed when the viewer can show it; the others are named in one
    // message instead of being dropped without a word. They are the
    // person's files: shown as the format they are, never renamed.
    void AddChosenFiles(const QStringList& files);
    // Files a later start of the program was given: listed as chosen ones,
    // and the window comes forward showing the last of them, so the person
    // sees that the start did something.
    void AddOpenedFiles(const QStringList& files);
    void PreviewSelected();
    // kind: the extension of the format to show the file as (its probed
    // one); empty goes by the file's own.
    bool ShowInViewer(const QString& path, const QString& kind = QString());
    void MinimiseToTray();
    // The file dialog's type filter: the pictures the panel shows.
    static QString PictureFilter();
    // Whether the command line holds the switch "-minimize" (letter case
    // aside) as a whole argument.
    static bool HasMinimizeSwitch(const QStringList& arguments);

    TViewer* Viewer() const { return m_viewer; }
    bool SlideShowRunning() const { return m_tmrSlideShow.isActive(); }
    int SlideShowIntervalMs() const { return m_tmrSlideShow.interval(); }

    void AddFiles1Click();
    void Minimize1Click();
    void ToolButton7Click();
    void Exit1Click();
    void tbShowFilesClick();
    void mnuShowFilesClick();
    void tbSlideShowClick();
    void mnuSlideShowClick();
    void txtNavigationDelayChange();
    void tbNextClick();
    void tbbackClick();
    void tbClearFilesClick();
    void About1Click();
    void lvPreviewItemsDblClick();
    void ctrayAppsClick();
    void tmrSlideShowTimer();
    void Timer1Timer();

Q_SIGNALS:
    // The window really closed (the user declined to minimise): Vistelle ends.
    void Closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildBody();
    QToolButton* AddToolButton(const char* name, const QString& hint, int standardIcon);
    // Appends the file. A file Harvella handed over whose extension names
    // another format than its content is renamed to the probed extension
    // first (never over a file); any other file keeps its name.
    QTreeWidgetItem* List(const QString& text, const QString& probedExtension, bool handedOver);
    // Lists each file that can be shown and returns the last one listed;
    // the others are added to refused.
    QTreeWidgetItem* ListChosen(const QStringList& files, QStringList& refused);
    void TellRefused(const QStringList& refused);
    QTreeWidgetItem* SelectedItem() const;
    void SelectItem(QTreeWidgetItem* item);
    void FirstActivation();
    // The question of a close from the title bar; true for "minimise instead".
    bool AnswersMinimise();
    int NavigationDelay() const;

    IViewerDesktop& m_desktop;
    QStringList m_arguments;
    TViewer* m_viewer = nullptr;
    QTreeWidget* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_statusFile = nullptr;
    QSpinBox* m_delay = nullptr;
    QToolButton* m_tbShowFiles = nullptr;
    QToolButton* m_tbSlideShow = nullptr;
    QAction* m_mnuShowFiles = nullptr;
    QAction* m_mnuSlideShow = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    TrayCheck m_trayAvailable;
    QTimer m_tmrSlideShow;
    QTimer m_timer1;
    bool m_closingAllowed = false;
    bool m_closeFromExit = false;
    bool m_firstActivationPending = true;
    bool m_openingInProgress = false;
};
