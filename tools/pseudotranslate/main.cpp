// pseudotranslate TEMPLATE.ts OUTPUT.ts PREFIX
// Makes a translation from the translation template in which every text is its source text with
// PREFIX in front (every plural form too), for the tests that prove every text goes through the
// translation: a text shown without the prefix was never looked up.
#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

// Tokens are copied from reader to writer one at a time, so only the source text and plural flag
// of the current message are remembered. This relies on each source element coming before its
// translation. The exit status is 2 for a wrong argument count and 1 for a file or XML error.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: pseudotranslate TEMPLATE.ts OUTPUT.ts PREFIX\n");
        return 2;
    }
    QFile in(args.at(1));
    QFile out(args.at(2));
    // The output is emptied only once the input has opened, because || stops at the first failure.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "pseudotranslate: cannot open %s or %s\n", qPrintable(args.at(1)), qPrintable(args.at(2)));
        return 1;
    }
    const QString prefix = args.at(3);
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    QString source;
    bool numerus = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) {
            writer.writeStartDocument();
        } else if (reader.isDTD()) {
            writer.writeDTD(reader.text().toString());
        } else if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"message") {
                // Set afresh for each message, so a plural message does not affect the next one.
                numerus = reader.attributes().value(QStringLiteral("numerus")) == QStringLiteral("yes");
                writer.writeStartElement(name.toString());
                writer.writeAttributes(reader.attributes());
            } else if (name == u"source") {
                // This reads past the closing tag, so the end-element branch below never sees it;
                // writeTextElement() writes its own.
                source = reader.readElementText();
                writer.writeTextElement(QStringLiteral("source"), source);
            } else if (name == u"translation") {
                // Old text, plural forms and attributes such as type="unfinished" are all dropped
                // here.
                reader.skipCurrentElement();
                writer.writeStartElement(QStringLiteral("translation"));
                if (numerus) {
                    // With prefix "#" and source "%n files", both forms become "#%n files".
                    for (int form = 0; form < 2; ++form)
                        writer.writeTextElement(QStringLiteral("numerusform"), prefix + source);
                } else {
                    writer.writeCharacters(prefix + source);
                }
                writer.writeEndElement();
            } else {
                writer.writeStartElement(name.toString());
                writer.writeAttributes(reader.attributes());
            }
        } else if (reader.isEndElement()) {
            // Closes only elements opened by the message branch or the general one.
            writer.writeEndElement();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Whitespace between elements is left out, since auto-formatting adds its own
            // indentation.
            writer.writeCharacters(reader.text().toString());
        }
    }
    writer.writeEndDocument();
    // atEnd() is also true after a parse error, so malformed input leaves the loop normally and is
    // detected here.
    if (reader.hasError()) {
        std::fprintf(stderr, "pseudotranslate: %s: %s\n", qPrintable(args.at(1)), qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
