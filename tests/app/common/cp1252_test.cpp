// The Windows-1252 table converts every byte there and back.
#include "app/common/cp1252.h"

#include <QtTest>

class Cp1252Test : public QObject {
    Q_OBJECT
private slots:
    void codePageRoundTrip()
    {
        std::string all;
        // All 256 byte values, NUL and the 0x80 to 0x9F range included, must come back unchanged
        // from Cp1252ToUnicode followed by UnicodeToCp1252.
        for (int i = 0; i < 256; ++i)
            all.push_back(static_cast<char>(i));
        QCOMPARE(UnicodeToCp1252(Cp1252ToUnicode(all)), all);
        QCOMPARE(Cp1252ToUnicode("\x80\x9f"), QString::fromUtf8("€Ÿ"));
        // A character the code page lacks, the check mark here, becomes '?'; the euro sign becomes
        // 0x80 and the space keeps its byte.
        QCOMPARE(UnicodeToCp1252(QString::fromUtf8("€ ✓")), std::string("\x80 ?"));
    }
};

QTEST_MAIN(Cp1252Test)
#include "cp1252_test.moc"
