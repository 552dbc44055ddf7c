/*
 * Captures the messages of the trace logging category for as long as a recorder lives.
 * Construction turns on that category's debug output and installs a static handler. The handler
 * appends matching messages to the current recorder under its mutex and forwards all other
 * messages to the handler it replaced. Destruction restores the previous handler and turns the
 * category off.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

// Collects the texts written to the trace channel while it lives.
class TraceRecorder
{
public:
    TraceRecorder()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("harvella.trace.debug=true"));
        // Set before installing, so a message logged right after installation is already recorded
        // rather than dropped by the null check in handle.
        s_current = this;
        m_previous = qInstallMessageHandler(&TraceRecorder::handle);
    }
    ~TraceRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
        // Switches the category off rather than restoring whatever rules were set earlier.
        QLoggingCategory::setFilterRules(QStringLiteral("harvella.trace.debug=false"));
    }
    QStringList texts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_texts.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        TraceRecorder* self = s_current;
        if (self && context.category && qstrcmp(context.category, "harvella.trace") == 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_texts << text;
        } else if (self && self->m_previous) {
            self->m_previous(type, context, text);
        }
    }

    static inline TraceRecorder* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_texts;
};
