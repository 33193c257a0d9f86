#include "platform/OVorlixOPR/TVPField.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <gtest/gtest.h>

namespace {

// A press runs the form's handler, which sets the query and calls the pick-list dialog; what the
// handler raises is shown and goes no further, and the handler may clear itself while it runs.
TEST(TVPField, APressRunsTheHandlerOnceAndShowsItsError)
{
    testing_support::UiApplication();
    ui::TScriptedDialogs script;
    ui::TDialogService* replaced = ui::SetDialogs(&script);
    TVPField picker(QStringLiteral("VPFProtIndem"));
    picker.SetTag(1);
    int presses = 0;
    picker.OnClick = [&] {
        ++presses;
        picker.OnClick = nullptr;
        picker.SetResultados({QStringLiteral("7")});
        throw rtl::Exception(QStringLiteral("El Prototipo [7], no existe."));
    };
    EXPECT_NO_THROW(picker.click());
    EXPECT_NO_THROW(picker.click());
    ui::SetDialogs(replaced);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(picker.Resultados(), QStringList{QStringLiteral("7")});
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].Kind, ui::TMessageKind::Error);
    EXPECT_EQ(script.Shown()[0].Text, QStringLiteral("El Prototipo [7], no existe."));
}

} // namespace
