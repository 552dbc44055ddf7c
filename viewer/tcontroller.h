/*
 * Holds the position, size, visibility and three button sets of the media player's button bar.
 * Each setter goes through Set, which stores the value and emits Changed only when it differs, so
 * a listener sees each real change once. The five geometry and visibility values are also Qt
 * properties; the button sets are reached only through their own getters and setters.
 */
#pragma once

#include <QFlags>
#include <QObject>

// Places and equips the media player's button bar. Every change of a
// property is reported through Changed; the panel then applies it. Main thread.
class TController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Show READ Show WRITE SetShow)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    enum Button
    {
        // Each button is its own bit, so any set of buttons combines with | into one Buttons
        // value.
        btPlay = 0x001,
        btPause = 0x002,
        btStop = 0x004,
        btNext = 0x008,
        btPrev = 0x010,
        btStep = 0x020,
        btBack = 0x040,
        btRecord = 0x080,
        btEject = 0x100,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)
    static constexpr int kButtonCount = 9;
    // 0x1FF is the nine bits 0x001 to 0x100 together, one for each of the kButtonCount buttons.
    static Buttons AllButtons() { return Buttons(0x1FF); }

    using QObject::QObject;

    bool Show() const { return m_show; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Buttons VisibleButtons() const { return m_visible; }
    Buttons EnabledButtons() const { return m_enabled; }
    Buttons ColoredButtons() const { return m_colored; }

    void SetShow(bool value) { Set(m_show, value); }
    void SetLeft(int value) { Set(m_left, value); }
    void SetTop(int value) { Set(m_top, value); }
    void SetWidth(int value) { Set(m_width, value); }
    void SetHeight(int value) { Set(m_height, value); }
    void SetVisibleButtons(Buttons value) { Set(m_visible, value); }
    void SetEnabledButtons(Buttons value) { Set(m_enabled, value); }
    void SetColoredButtons(Buttons value) { Set(m_colored, value); }

Q_SIGNALS:
    void Changed();

private:
    // Setting the current value emits nothing: SetWidth(40) on a new controller is silent.
    template <typename T> void Set(T& member, T value)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT Changed();
    }

    bool m_show = true;
    int m_left = 0;
    int m_top = 0;
    int m_width = 40;
    int m_height = 20;
    // By default every button is visible, enabled and coloured.
    Buttons m_visible = AllButtons();
    Buttons m_enabled = AllButtons();
    Buttons m_colored = AllButtons();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TController::Buttons)
