#pragma once

#include <QWebEnginePage>

// The page of the browser console. Script errors, script dialogs and pop-up
// windows of the service's pages leave traces on the developer's channel and
// never open a window of their own, so an unattended sequence cannot be held
// up by them. Main thread.
class TConsolePage : public QWebEnginePage
{
    Q_OBJECT
public:
    TConsolePage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
