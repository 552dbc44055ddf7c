#pragma once

#include <QList>
#include <QString>

class TIniDocument;

// One key of an INI section and the field of a settings record that carries
// it. A record lists its keys once, in the order a new file holds them, and
// reads, writes and bounds them through the functions below, so that every
// section follows the same reading rule:
// - a missing key, and a value that is not of the key's kind, keep the
//   field's current value (its default);
// - an empty value is no number, no switch and no address, but it is a text:
//   a text key set to "" is empty (a cleared wave file stays cleared);
// - numbers may be written in decimal or with "0x", and are brought into
//   their bounds; a switch is a number, 0 being off.
struct TIniKey
{
    enum Kind
    {
        ikText,
        ikAddress,
        ikNumber,
        ikSwitch
    };

    static TIniKey Text(QString name, QString& field) { return {std::move(name), ikText, &field}; }
    // A text that cannot be empty: an empty value keeps the default.
    static TIniKey Address(QString name, QString& field)
    {
        return {std::move(name), ikAddress, &field};
    }
    static TIniKey Number(QString name, int& field, int min, int max)
    {
        return {std::move(name), ikNumber, nullptr, &field, nullptr, min, max};
    }
    static TIniKey Switch(QString name, bool& field)
    {
        return {std::move(name), ikSwitch, nullptr, nullptr, &field};
    }

    QString name;
    Kind kind;
    QString* text = nullptr;
    int* number = nullptr;
    bool* flag = nullptr;
    int min = 0;
    int max = 0;
};

// Reads every key of the section over its field; a number read is brought
// into its bounds.
void ReadIniKeys(const TIniDocument& doc, const QString& section, const QList<TIniKey>& keys);
// Brings the numbers into their bounds, then writes every key where it
// stands (or at the end of its section).
void WriteIniKeys(TIniDocument& doc, const QString& section, const QList<TIniKey>& keys);
void ClampIniKeys(const QList<TIniKey>& keys);
