/*
 * Builds a row of tool buttons, one per kButtons entry in table order, and turns each click into
 * Pressed with that entry's button. Apply then places the bar where the controller says, and shows
 * and enables each button by testing the controller's two flag sets against the same table.
 */
#include "viewer/tmediabuttonbar.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct ButtonText
{
    TController::Button button;
    const char* name;
    const char* caption;
};

// Row i of this table and m_buttons[i] describe the same button: the constructor appends in table
// order and Apply indexes both by i, so a new row serves both without further change.
constexpr ButtonText kButtons[TController::kButtonCount] = {
    {TController::btPlay, "btPlay", "Play"},     {TController::btPause, "btPause", "Pause"},
    {TController::btStop, "btStop", "Stop"},     {TController::btNext, "btNext", "Next"},
    {TController::btPrev, "btPrev", "Previous"}, {TController::btStep, "btStep", "Step"},
    {TController::btBack, "btBack", "Back"},     {TController::btRecord, "btRecord", "Record"},
    {TController::btEject, "btEject", "Eject"},
};

} // namespace

TMediaButtonBar::TMediaButtonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPlayerButtons"));
    setAccessibleName(tr("Player buttons"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonText& b : kButtons) {
        auto* button = new QToolButton(this);
        // The object name, not the caption, identifies the button, so it stays the same under any
        // translation.
        button->setObjectName(QLatin1String(b.name));
        button->setText(tr(b.caption));
        button->setAccessibleName(tr(b.caption));
        button->setToolTip(tr(b.caption));
        const TController::Button which = b.button;
        connect(button, &QToolButton::clicked, this, [this, which] { Q_EMIT Pressed(which); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
}

void TMediaButtonBar::Apply(const TController& controller)
{
    setGeometry(controller.Left(), controller.Top(), controller.Width(), controller.Height());
    for (int i = 0; i < TController::kButtonCount; ++i) {
        m_buttons.at(i)->setVisible(controller.VisibleButtons().testFlag(kButtons[i].button));
        m_buttons.at(i)->setEnabled(controller.EnabledButtons().testFlag(kButtons[i].button));
    }
}
