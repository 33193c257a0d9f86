/*
 * Sends made-up mouse events to labels and compares the help messages that a scripted dialog
 * service records in place of real ones. The fixture swaps that service in before each test and
 * puts the old one back afterwards. The tests cover which events bring up the message, how paths
 * and keys are replaced independently, which values are refused, and what becomes of a label's
 * entry when the label is destroyed.
 */
#include "platform/OVorlixOPR/TVInfoAyuda.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <cstddef>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

using rtl::Variant;

class TVInfoAyudaTest : public ::testing::Test {
protected:
    // SetDialogs answers the service it replaces, which is kept so that TearDown can restore it.
    void SetUp() override { FReplaced = ui::SetDialogs(&Script); }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    void Send(QWidget& label, QEvent::Type type, Qt::MouseButton button)
    {
        // The button is passed twice, as the one that caused the event and as the state of the
        // buttons; the component looks only at the first.
        QMouseEvent event(type, QPointF(3, 3), QPointF(3, 3), button, button, Qt::NoModifier, &Mouse);
        // Delivery is synchronous and goes through the label's event filters, so the event can
        // live on the stack.
        QCoreApplication::sendEvent(&label, &event);
    }
    void RightPress(QWidget& label) { Send(label, QEvent::MouseButtonPress, Qt::RightButton); }

    // The texts of the help messages shown so far.
    std::vector<QString> HelpShown() const
    {
        std::vector<QString> texts;
        // Kind and caption are checked for each recorded dialog, so an error message shown by
        // mistake fails here too. These are EXPECT checks because an ASSERT cannot be used in a
        // function that returns a value.
        for (const ui::TShownDialog& shown : Script.Shown()) {
            EXPECT_EQ(shown.Kind, ui::TMessageKind::Information);
            EXPECT_EQ(shown.Caption, QStringLiteral("Información de ayuda"));
            texts.push_back(shown.Text);
        }
        return texts;
    }

    static QString Help(const QStringList& programs, const QStringList& keys)
    {
        // The join puts the separator only between entries, so the first needs its own: A and B
        // give a line break, four spaces and A, then the same with B.
        const auto lines = [](const QStringList& entries) {
            return entries.isEmpty() ? QStringLiteral("\n    -")
                                     : QStringLiteral("\n    ") + entries.join(u"\n    ");
        };
        return QStringLiteral("Programas donde se mantiene esta información:") + lines(programs) +
               QStringLiteral("\n\nLlaves de la información:") + lines(keys);
    }

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    // The events' own mouse: without one, Qt makes a process-wide stand-in that outlives the registry
    // it belongs to when the test program ends.
    QPointingDevice Mouse{QStringLiteral("raton de prueba"),
                          1,
                          QInputDevice::DeviceType::Mouse,
                          QPointingDevice::PointerType::Generic,
                          QInputDevice::Capability::Position,
                          1,
                          3};
    ui::TScriptedDialogs Script;
    // Declared before Label, so the label is destroyed first and its destroyed signal still finds
    // the component alive.
    TVInfoAyuda Ayuda{QStringLiteral("VInfoAyuda1")};
    QLabel Label{QStringLiteral("Prot. Indemnización :")};

private:
    ui::TDialogService* FReplaced = nullptr;
};

// One path uses backslashes and the other slashes; the expected text below shows that both come
// out unchanged.
const QString Tprot = QStringLiteral("Nómina\\Tablas\\VNmTprot");
const QString Tprot2 = QStringLiteral("Nómina/Consultas/VNmCprot");

TEST_F(TVInfoAyudaTest, ARightPressOnAnAssignedLabelShowsProgramsAndKeys)
{
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot, Tprot2}), &Label);
    Ayuda.CrearLlavesInformacion({QStringLiteral("cod_prot"), QStringLiteral("COD_PROT")}, &Label);
    // This label gets an entry but no event filter, since no programs are ever assigned to it.
    QLabel keysOnly;
    Ayuda.CrearLlavesInformacion({QStringLiteral("cod_prot")}, &keysOnly);
    QLabel untouched;

    struct Case {
        const char* Name;
        QWidget* Target;
        QEvent::Type Type;
        Qt::MouseButton Button;
        bool Shows;
    };
    // Only the first case meets all the conditions: a press, of the right button, on a label with
    // programs. Each of the others breaks one of them.
    const std::vector<Case> cases = {
        {"right press", &Label, QEvent::MouseButtonPress, Qt::RightButton, true},
        {"left press", &Label, QEvent::MouseButtonPress, Qt::LeftButton, false},
        {"middle press", &Label, QEvent::MouseButtonPress, Qt::MiddleButton, false},
        {"right release", &Label, QEvent::MouseButtonRelease, Qt::RightButton, false},
        {"label with keys but no programs", &keysOnly, QEvent::MouseButtonPress, Qt::RightButton, false},
        {"label never registered", &untouched, QEvent::MouseButtonPress, Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The recorded dialogs add up over the cases, so each case is measured against the count
        // just before it.
        const std::size_t before = Script.Shown().size();
        Send(*c.Target, c.Type, c.Button);
        EXPECT_EQ(Script.Shown().size(), before + (c.Shows ? 1 : 0));
    }
    // Written out in full rather than built with Help, so the exact layout is fixed independently
    // of that helper. The two keys differ only in case and are both listed.
    EXPECT_EQ(HelpShown(),
              std::vector<QString>{QStringLiteral("Programas donde se mantiene esta información:\n"
                                                  "    Nómina\\Tablas\\VNmTprot\n"
                                                  "    Nómina/Consultas/VNmCprot\n"
                                                  "\n"
                                                  "Llaves de la información:\n"
                                                  "    cod_prot\n"
                                                  "    COD_PROT")});
}

TEST_F(TVInfoAyudaTest, EachAssignmentReplacesItsOwnPart)
{
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot}), &Label);
    // Pressed before any key is registered, so the first message has a dash in the keys section.
    RightPress(Label);
    Ayuda.CrearLlavesInformacion({QStringLiteral("cod_prot")}, &Label);
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot2}), &Label);
    RightPress(Label);
    Ayuda.CrearLlavesInformacion({QStringLiteral("COD_PROT")}, &Label);
    // An empty array is accepted and replaces the paths with none, while the keys stay; the last
    // message therefore has its dash under the programs.
    Ayuda.AsignarEventosMouseDown(Variant::Array(0), &Label);
    RightPress(Label);
    EXPECT_EQ(HelpShown(),
              (std::vector<QString>{Help({Tprot}, {}), Help({Tprot2}, {QStringLiteral("cod_prot")}),
                                    Help({}, {QStringLiteral("COD_PROT")})}))
        << "one message per press: assigning again hooks the label once";
}

TEST_F(TVInfoAyudaTest, RefusesWhatIsNotAnArrayOfTexts)
{
    struct Case {
        const char* Name;
        Variant Paths;
        QString Message;
    };
    // Positions in the messages count from 0: the number after one text is reported as program 1,
    // and the nested array, which stands first, as program 0.
    const std::vector<Case> cases = {
        {"empty", Variant(),
         QStringLiteral(
             "Las rutas de los programas de la información de ayuda deben ser un arreglo de textos, no "
             "un valor de tipo %1.")
             .arg(Variant().TypeName())},
        {"one text", Variant(Tprot),
         QStringLiteral(
             "Las rutas de los programas de la información de ayuda deben ser un arreglo de textos, no "
             "un valor de tipo %1.")
             .arg(Variant(Tprot).TypeName())},
        {"a number among the texts", Variant::ArrayOf({Tprot, std::int32_t{5}}),
         QStringLiteral("La ruta de programa 1 de la información de ayuda no es un texto (es de tipo %1).")
             .arg(Variant(std::int32_t{5}).TypeName())},
        {"a nested array", Variant::ArrayOf({Variant::ArrayOf({Tprot})}),
         QStringLiteral("La ruta de programa 0 de la información de ayuda no es un texto (es de tipo %1).")
             .arg(Variant::Array(0).TypeName())},
    };
    // Gives Label something to lose, while the other label has nothing yet. Each bad value is then
    // tried on both, which covers refusal with and without an existing entry.
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot}), &Label);
    QLabel never;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (QLabel* label : {&Label, &never}) {
            // Caught by hand because the message is compared as well as the type.
            try {
                Ayuda.AsignarEventosMouseDown(c.Paths, label);
                ADD_FAILURE() << "no error raised";
            } catch (const rtl::Exception& error) {
                EXPECT_EQ(error.Message(), c.Message);
            }
        }
    }
    // The paths are valid here, so it is the null label alone that causes the refusal.
    EXPECT_THROW(Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot}), nullptr), rtl::Exception);
    EXPECT_THROW(Ayuda.CrearLlavesInformacion({QStringLiteral("cod_prot")}, nullptr), rtl::Exception);

    RightPress(Label);
    // A refusal comes before the entry is made or the filter installed, so this press adds no
    // message to the single one expected.
    RightPress(never);
    EXPECT_EQ(HelpShown(), std::vector<QString>{Help({Tprot}, {})})
        << "a refused assignment leaves the label as it was";
}

TEST_F(TVInfoAyudaTest, ForgetsADestroyedLabel)
{
    // Two labels built in the same storage one after the other: the second must not inherit anything
    // from the first, which a component holding on to the address would give it.
    alignas(QLabel) std::byte storage[sizeof(QLabel)];
    auto* first = new (storage) QLabel;
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot}), first);
    Ayuda.CrearLlavesInformacion({QStringLiteral("cod_prot")}, first);
    // Called explicitly because the object was placed in local storage: this runs the destructor,
    // and with it the destroyed signal, without freeing any memory.
    first->~QLabel();

    // Has the same address as the first label, and so the same key in the component's map.
    auto* second = new (storage) QLabel;
    RightPress(*second);
    EXPECT_TRUE(Script.Shown().empty());
    // A leftover entry would show up from here on: with its flag still set, the new label would
    // get no event filter and the next press would show nothing.
    Ayuda.AsignarEventosMouseDown(Variant::ArrayOf({Tprot2}), second);
    RightPress(*second);
    second->~QLabel();
    EXPECT_EQ(HelpShown(), std::vector<QString>{Help({Tprot2}, {})});
}

} // namespace
