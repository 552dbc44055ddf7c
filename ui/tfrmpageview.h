#pragma once

#include <QMainWindow>

class QUrl;
class QWebEngineProfile;
class QWebEngineView;

// A page shown in the program's own browser engine, for a help page that the
// desktop has no web browser for. It keeps nothing: its profile is off the
// record, so no cookie, cache or history of it reaches the disk or the
// console's signed-in session. Closing it only hides it. Main thread.
class TfrmPageView : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPageView(QWidget* parent = nullptr);
    ~TfrmPageView() override;

    // Loads the address (a web address or a local file) and brings the window up.
    void ShowPage(const QString& address);
    QUrl Address() const;

private:
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
};
