/*
 * Keeps chosen properties of a dialog's controls as values of one key in the registry store, and
 * reads them back. Both directions test each control in the same order: button, line edit, stacked
 * widget, then any top-level window. One control therefore maps to one property, named as its
 * object name plus a suffix, and a control that matches none is skipped. Restoring skips values
 * that are missing or of another type. Saving writes every value inside the store's Transaction
 * call.
 */
#include "ui/tformstorage.h"

#include "session/tregistrystore.h"

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>

namespace {

// Suffixes appended to a control's object name, for example "cbReOrder" plus ".Checked".
const QString kChecked = QStringLiteral(".Checked");
const QString kText = QStringLiteral(".Text");
const QString kPageIndex = QStringLiteral(".PageIndex");
const QString kWidth = QStringLiteral(".Width");
const QString kHeight = QStringLiteral(".Height");

} // namespace

TFormStorage::TFormStorage(TRegistryStore& store, const QString& key,
                           const QList<QWidget*>& controls)
    : m_store(store), m_key(key), m_controls(controls)
{
}

void TFormStorage::RestoreFormPlacement()
{
    // A value of the wrong type is dropped here, so the caller treats it like a missing one.
    const auto read = [this](const QWidget* control, const QString& property, quint32 type) {
        std::optional<TRegValue> value = m_store.ReadValue(m_key, control->objectName() + property);
        if (value && value->type != type)
            value.reset();
        return value;
    };
    for (QWidget* control : m_controls) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (const auto value = read(control, kChecked, TRegValue::rtDWord))
                button->setChecked(value->AsDWord() != 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (const auto value = read(control, kText, TRegValue::rtString))
                edit->setText(value->AsString());
        } else if (auto* book = qobject_cast<QStackedWidget*>(control)) {
            // A stored page past the book's last page is ignored. For example, a stored 5 with
            // three pages leaves the current page as it is.
            if (const auto value = read(control, kPageIndex, TRegValue::rtDWord);
                value && int(value->AsDWord()) < book->count())
                book->setCurrentIndex(int(value->AsDWord()));
        } else if (control->isWindow()) {
            // Both dimensions are needed; a width without a height leaves the size alone.
            const auto width = read(control, kWidth, TRegValue::rtDWord);
            const auto height = read(control, kHeight, TRegValue::rtDWord);
            if (width && height)
                RestoreSize(*control, QSize(int(width->AsDWord()), int(height->AsDWord())));
        }
    }
}

// A size from another screen or an older layout is brought within the
// screen and never below what the window's contents need.
void TFormStorage::RestoreSize(QWidget& window, QSize size)
{
    // The size is first bounded by the screen's free area. For example, a stored 2000×1500 on a
    // 1920×1040 area becomes 1920×1040.
    if (const QScreen* screen = window.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    // It is then grown to the layout's minimum, so the contents' minimum wins over the screen
    // bound.
    if (window.layout())
        size = size.expandedTo(window.layout()->totalMinimumSize());
    // An empty size, such as a zero width, never reaches resize.
    if (!size.isEmpty())
        window.resize(size);
}

void TFormStorage::SaveFormPlacement()
{
    m_store.Transaction([this] {
        bool ok = true;
        // Per window, && skips the height write when the width write fails, and either failure
        // makes ok false.
        for (QWidget* control : m_controls) {
            const QString name = control->objectName();
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                ok &= m_store.WriteValue(m_key, name + kChecked,
                                         TRegValue::DWord(button->isChecked() ? 1 : 0));
            else if (auto* edit = qobject_cast<QLineEdit*>(control))
                ok &= m_store.WriteValue(m_key, name + kText, TRegValue::String(edit->text()));
            else if (auto* book = qobject_cast<QStackedWidget*>(control))
                ok &= m_store.WriteValue(m_key, name + kPageIndex,
                                         TRegValue::DWord(quint32(book->currentIndex())));
            else if (control->isWindow())
                ok &= m_store.WriteValue(m_key, name + kWidth,
                                         TRegValue::DWord(quint32(control->width()))) &&
                      m_store.WriteValue(m_key, name + kHeight,
                                         TRegValue::DWord(quint32(control->height())));
        }
        // Tells Transaction whether every write of the pass succeeded.
        return ok;
    });
}
