#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataModule.h"
#include "platform/ui/Form.h"
#include "testing/UiApplication.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Events;

class TProbeForm;
// Declared ahead of the class because the creation handler compares this pointer with its own
// instance.
TProbeForm* ProbeForm = nullptr;

// A form that records its life and, in its creation handler, what it finds through its own reference.
class TProbeForm : public ui::TForm {
public:
    TProbeForm() : ui::TForm(QStringLiteral("ProbeForm")) {}
    ~TProbeForm() override { Events << QStringLiteral("destroyed"); }
    void AfterConstruction() override
    {
        Events << (ProbeForm == this ? QStringLiteral("created, reference set")
                                     : QStringLiteral("created, no reference"));
        if (FailCreation)
            throw rtl::Exception(QStringLiteral("falla la creación"));
    }
    static inline bool FailCreation = false;
};

class TProbeModule;
TProbeModule* FirstModule = nullptr;
TProbeModule* SecondModule = nullptr;

class TProbeModule : public ui::TDataModule {
public:
    TProbeModule() : ui::TDataModule(QStringLiteral("ProbeModule")) {}
    ~TProbeModule() override { Events << QStringLiteral("module destroyed ") + Label; }
    QString Label;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::UiApplication();
        Events.clear();
        TProbeForm::FailCreation = false;
    }
    ui::TApplication& App() { return ui::TApplication::Instance(); }
};

TEST_F(ApplicationTest, ReferenceIsSetBeforeTheCreationHandlerAndFreeingTwiceDoesNothing)
{
    const std::size_t before = App().ComponentCount();
    App().CreateForm(ProbeForm);
    EXPECT_EQ(Events, QStringList{QStringLiteral("created, reference set")});
    EXPECT_EQ(App().ComponentCount(), before + 1);

    App().FreeAndNil(ProbeForm);
    // The first call set the reference to null, so this one returns without reaching the owner's
    // list.
    App().FreeAndNil(ProbeForm);
    EXPECT_EQ(ProbeForm, nullptr);
    EXPECT_EQ(Events.count(QStringLiteral("destroyed")), 1);
    EXPECT_EQ(App().ComponentCount(), before);
}

TEST_F(ApplicationTest, AFailingCreationHandlerFreesTheInstanceAndClearsTheReference)
{
    TProbeForm::FailCreation = true;
    const std::size_t before = App().ComponentCount();
    EXPECT_THROW(App().CreateForm(ProbeForm), rtl::Exception);
    EXPECT_EQ(ProbeForm, nullptr);
    EXPECT_EQ(App().ComponentCount(), before);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(Events, (QStringList{QStringLiteral("created, reference set"), QStringLiteral("destroyed")}));
}

TEST_F(ApplicationTest, FreesOneInstanceOfSeveralAndLeavesTheOthers)
{
    App().CreateForm(FirstModule)->Label = QStringLiteral("1");
    App().CreateForm(SecondModule)->Label = QStringLiteral("2");
    // The older module goes first, which shows that removal goes by address and not by position at
    // the end.
    App().FreeAndNil(FirstModule);
    EXPECT_EQ(Events, QStringList{QStringLiteral("module destroyed 1")});
    EXPECT_EQ(SecondModule->Label, QStringLiteral("2"));
    App().FreeAndNil(SecondModule);
}

TEST_F(ApplicationTest, WindowHandlesFindTheirWindowUntilItIsDestroyed)
{
    App().CreateForm(ProbeForm);
    const std::int32_t handle = ProbeForm->Handle();
    EXPECT_NE(handle, 0);
    EXPECT_EQ(ProbeForm->Handle(), handle) << "one handle per window";
    EXPECT_EQ(App().FindWindow(handle), ProbeForm);
    App().FreeAndNil(ProbeForm);
    // Destroying the form emits Qt's destroyed signal, which removes the table entry, so the old
    // number finds nothing.
    EXPECT_EQ(App().FindWindow(handle), nullptr);
}

TEST_F(ApplicationTest, TagIsKeptAndASecondApplicationObjectIsRefused)
{
    App().SetTag(7);
    EXPECT_EQ(App().Tag(), 7);
    // The constructor takes argc by reference, so it needs a variable.
    int argc = 1;
    char name[] = "second";
    char* argv[] = {name, nullptr};
    EXPECT_THROW(ui::TApplication(argc, argv), rtl::Exception);
    // The refused constructor threw before touching the global pointer, so Instance still answers
    // the first object.
    EXPECT_EQ(&ui::TApplication::Instance(), &testing_support::UiApplication());
}

} // namespace
