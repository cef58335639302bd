// The line breaks of a text in order, CR and LF each found by one search ahead: a long
// run of text is searched by the library's fast scan, not character by character.
#pragma once

#include <QStringView>

class TLineBreaks {
public:
    explicit TLineBreaks(QStringView text) : Text(text) {}
    // The first CR or LF at or after `from`, or the text's size.
    qsizetype NextFrom(qsizetype from)
    {
        if (CR < from) CR = Found(Text.indexOf(u'\r', from));
        if (LF < from) LF = Found(Text.indexOf(u'\n', from));
        return qMin(CR, LF);
    }

private:
    qsizetype Found(qsizetype at) const { return at < 0 ? Text.size() : at; }
    QStringView Text;
    qsizetype CR = -1, LF = -1; // the last found, the text's size for none
};
