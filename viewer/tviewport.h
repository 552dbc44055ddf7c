#pragma once

#include <QObject>
#include <QRect>

// The rectangle of the media panel in which pictures and video are drawn, and
// whether they are stretched into it. Every change of a property (a set to
// an equal value is none) is reported through Changed, and the panel applies
// the rectangle again. Main thread.
class TViewport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    using QObject::QObject;

    bool Stretch() const { return m_stretch; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QRect Rect() const { return QRect(m_left, m_top, m_width, m_height); }

    void SetStretch(bool value) { Set(m_stretch, value); }
    void SetLeft(int value) { Set(m_left, value); }
    void SetTop(int value) { Set(m_top, value); }
    void SetWidth(int value) { Set(m_width, value); }
    void SetHeight(int value) { Set(m_height, value); }

Q_SIGNALS:
    void Changed();

private:
    template <typename T> void Set(T& member, T value)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT Changed();
    }

    bool m_stretch = false;
    int m_left = 0;
    int m_top = 20; // below the 20-pixel button bar
    int m_width = 200;
    int m_height = 200;
};
