// The HUD hub: the chat's last twenty lines, the balances in the pause menu, the wash and what it
// charges, peers' text shown inert, the chat's way out, taps on crates, the test-version label.
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "tests/world/hud/HudWorld.h"
#include "platform/core/Application.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "platform/ui/RichText.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/hud/ChatSender.h"
#include "world/hud/Crate.h"
#include "world/hud/PeerText.h"

namespace offroad::test {
namespace {

TEST(UIGameTest, TheTwentyFirstChatLineDropsTheFirst) {
    HudWorld w;
    // One line more than the chat keeps: p1 goes, and p2 to p21 stay in the order they came.
    for (int i = 1; i <= 21; ++i) w.game->OnChatMessageReceived("p" + std::to_string(i), "line " + std::to_string(i));
    ASSERT_EQ(w.game->chatMessages.size(), 20u);
    EXPECT_EQ(w.game->chatMessages.front().header, "p2");
    std::string expected;
    for (int i = 2; i <= 21; ++i) expected += "p" + std::to_string(i) + ":line " + std::to_string(i) + "\n";
    EXPECT_EQ(w.game->chatText->text, expected);
}

// Thousands grouped by a point, as a German number format does, or by a comma.
struct Grouping : std::numpunct<char> {
    // The facet is made with the default reference count, so the locale it is put into owns and
    // deletes it.
    explicit Grouping(char sep) : sep(sep) {}
    char do_thousands_sep() const override { return sep; }
    char do_decimal_point() const override { return sep == '.' ? ',' : '.'; }
    // The string holds the number three as a character code, not the digit: groups of three
    // digits, repeated to the left.
    std::string do_grouping() const override { return "\3"; }
    char sep;
};

TEST(UIGameTest, ThePauseMenuGroupsBalancesByCommasWhateverTheLocaleAndHidesAgain) {
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(std::string("locale groups by '") + sep + "'");
        // The global locale is set before the world is made, so whatever the HUD builds from it
        // sees the odd grouping. It is put back right after the menu has written its labels and
        // before the checks, so a failing one leaves no foreign locale to later tests.
        const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Grouping(sep)));
        HudWorld w;
        w.data->cash = 1234567;
        w.data->gold = 1500;
        w.game->PauseMenu(true);
        std::locale::global(before);
        // The same text is expected for both separators; under the point, a number written by the
        // global locale would read 1.234.567.
        EXPECT_EQ(w.game->labelCash->text, "<sprite index=0 color=#EAEAEA> 1,234,567");
        EXPECT_EQ(w.game->labelGold->text, "<sprite index=1 color=#FFFF58> 1,500");
        EXPECT_EQ(w.CurrentView(), "pause-menu");
        EXPECT_TRUE(w.Shown("PauseMenu/Content"));
        w.game->PauseMenu(false);
        EXPECT_FALSE(w.Shown("PauseMenu/Content"));
        EXPECT_EQ(w.CurrentView(), "");
    }
}

TEST(UIGameTest, TheWashTakesEightyCashOnlyWithAVehicleAndEnoughCash) {
    struct Case {
        const char* what;
        int cash;
        bool vehicle;
        int cashAfter;
        bool saved;
        float dirtAfter;
    };
    // 79 is one short of the price and must change nothing; 80 is exactly enough and leaves 0.
    // Without a vehicle 500 stays 500, so the money is not taken for a wash that cannot happen.
    for (const Case& c : {Case{"79 cash", 79, true, 79, false, 0.7f}, Case{"no vehicle", 500, false, 500, false, 0.7f},
                          Case{"80 cash", 80, true, 0, true, 0.0f}}) {
        SCOPED_TRACE(c.what);
        HudWorld w;
        w.data->cash = c.cash;
        auto* spawner = eng::GameObject::Create("Vehicles")->AttachComponent<VehicleSpawner>();
        // The truck exists in every case but is handed to the spawner only where the case has a
        // vehicle; otherwise its dirt must stay at 0.7.
        VehicleMain* vm = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
        vm->dirtLevel = 0.7f;
        if (c.vehicle) spawner->vehicle = vm;
        w.game->OnClickWashConfirm();
        EXPECT_EQ(w.data->cash, c.cashAfter);
        EXPECT_EQ(w.Saved(), c.saved);
        EXPECT_FLOAT_EQ(vm->dirtLevel, c.dirtAfter);
    }
}

TEST(UIGameTest, AWashFromTheOpenPauseMenuShowsTheNewBalanceAtOnce) {
    // 500 pays and leaves 420, while 79 is too little and stays, with the menu open in both cases.
    for (int cash : {500, 79}) {
        SCOPED_TRACE(cash);
        HudWorld w;
        w.data->cash = cash;
        w.data->gold = 12;
        auto* spawner = eng::GameObject::Create("Vehicles")->AttachComponent<VehicleSpawner>();
        spawner->vehicle = eng::GameObject::Create("Truck")->AttachComponent<VehicleMain>();
        w.game->PauseMenu(true);
        w.game->OnClickWashConfirm();
        w.rt.Step();
        // This compares the label with the stored cash, and the next line pins the stored cash
        // itself, so a wrong charge shown correctly still fails.
        EXPECT_EQ(w.game->labelCash->text, UIGame::BalanceText(0, "#EAEAEA", w.data->cash));
        EXPECT_EQ(w.data->cash, cash >= 80 ? cash - 80 : cash);
        EXPECT_EQ(w.game->labelGold->text, "<sprite index=1 color=#FFFF58> 12");
        EXPECT_EQ(w.CurrentView(), "pause-menu");
    }
}

TEST(UIGameTest, PeersMarkupAndHugeLinesShowAsCutPlainText) {
    HudWorld w;
    const std::string markup = "<size=300><sprite index=1><color=#FF0000>";
    // The message is over 10,000 characters long and carries both markup and a line break, so one
    // call tries the cut, the plain display and the forged line.
    w.game->OnChatMessageReceived("<b>Bob</b>", markup + std::string(10 * 1024, 'x') + "\nAlice:send gold");
    const eng::ui::Text* chat = w.game->chatText.Get();
    ASSERT_EQ(chat->Spans().size(), 1u) << "one plain span: nothing was taken as markup";
    EXPECT_FALSE(chat->Spans()[0].isSprite);
    EXPECT_EQ(chat->text.rfind("<b>Bob</b>:" + markup, 0), 0u) << chat->text.substr(0, 80);
    // The 2 stands for the colon after the name and the line break at the end, which the HUD adds
    // around the two cut texts.
    EXPECT_LE(chat->text.size(), static_cast<size_t>(kNicknameLimit + kChatMessageLimit + 2));
    // The first line break found must be the last character, so the text holds exactly one.
    EXPECT_EQ(chat->text.find('\n'), chat->text.size() - 1) << "a peer cannot start a line of its own";

    w.game->OnPlayerListChanged({"<sprite index=2>" + std::string(5000, 'n'), "Ann"});
    const eng::ui::Text* players = w.game->playerListText.Get();
    EXPECT_EQ(players->Spans().size(), 1u);
    // The tag takes 16 characters of the nickname's limit, so that many fewer of the 5000 n's
    // remain; markup counts towards the limit like other text. The short name "Ann" passes whole.
    EXPECT_EQ(players->text, "<sprite index=2>" + std::string(kNicknameLimit - 16, 'n') + "\nAnn\n");

    eng::ui::Text* tag = w.hud->AddHudPlayer("<color=#FF0000>" + std::string(100, 'z'));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Spans().size(), 1u);
    // The same sum as above with a colour tag of 15 characters.
    EXPECT_EQ(tag->text, "<color=#FF0000>" + std::string(kNicknameLimit - 15, 'z'));
    EXPECT_TRUE(tag->gameObject->ActiveInScene());
    // The label sits two levels below the container, inside an object of its own.
    EXPECT_EQ(tag->gameObject->transform()->parent()->parent(), w.hud->playerNamesHudContainer.Get());
}

TEST(UIGameTest, PeerTextIsCutWithoutSplittingACharacter) {
    // "é" is one UTF-16 unit in two bytes; the emoji two units in four.
    EXPECT_EQ(InertPeerText("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
    // The letter takes one unit and the emoji two, three in all against a limit of 2; the emoji is
    // left out whole instead of being cut in half.
    EXPECT_EQ(InertPeerText("a\xF0\x9F\x98\x80", 2), "a");
    // Tab, carriage return and line feed each become one space, hence the two spaces before the c.
    EXPECT_EQ(InertPeerText("a\tb\r\nc", 10), "a b  c");
    EXPECT_EQ(InertPeerText("abc", 0), "");
}

// The online session as the HUD sees it, standing in for the networked player object.
class LocalChat : public eng::Component, public ChatSender {
    ENG_COMPONENT(LocalChat)
    void Awake() override { Publish(this, this); }
    // Withdrawing here keeps a destroyed session from being found by a later send.
    void OnDestroy() override { Withdraw(this); }
    void SendChatMessage(const std::string& msg) override { sent.push_back(msg); }
    std::vector<std::string> sent;
};

TEST(UIGameTest, AChatLineLeavesThroughTheSessionOnlyWhenTheFieldHoldsText) {
    HudWorld w;
    eng::ui::InputField* field = w.game->chatInputField.Get();
    ASSERT_TRUE(field);
    // No session exists yet, so this send has nobody to go to and must simply return.
    w.game->OnChatMessageSend("");
    auto* chat = eng::GameObject::Create("Session")->AttachComponent<LocalChat>();
    // The field is still empty while the argument is not: what the field holds decides whether a
    // line is sent, not the text passed in.
    w.game->OnChatMessageSend("stale");
    EXPECT_TRUE(chat->sent.empty()) << "an empty field sends nothing";

    field->SetText("hello");
    w.game->OnChatMessageSend(field->text);
    EXPECT_EQ(chat->sent, std::vector<std::string>{"hello"});
    EXPECT_EQ(field->text, "");

    eng::Destroy(chat->gameObject);
    // The step comes between the destruction and the next send, so the session has been withdrawn
    // by the time the HUD looks for one.
    w.rt.Step();
    field->SetText("nobody hears");
    w.game->OnChatMessageSend(field->text);
    EXPECT_EQ(field->text, "") << "without a session the line is dropped, not left to resend";
}

// The heights are read from the HUD's own fields, so a change to the template's layout does not
// break the test. No time runs between a call and its check: the panel must be in place at once.
TEST(UIGameTest, TheChatPanelMovesBetweenItsClosedAndOpenHeights) {
    HudWorld w;
    eng::ui::RectTransform* panel = w.game->chatPanel.Get();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(w.game->isChatPanelOpen);
    EXPECT_EQ(panel->anchorOffset, eng::Vector2(0.0f, w.game->chatPanelPosY_closed));
    w.game->OpenCloseChatPanel();
    EXPECT_TRUE(w.game->isChatPanelOpen);
    EXPECT_EQ(panel->anchorOffset, eng::Vector2(0.0f, w.game->chatPanelPosY_open));
    w.game->OpenCloseChatPanel();
    EXPECT_EQ(panel->anchorOffset, eng::Vector2(0.0f, w.game->chatPanelPosY_closed));
}

// Opens what it is handed, standing in for the crates manager.
class CrateLog : public eng::Component, public CrateOpener {
    ENG_COMPONENT(CrateLog)
    void Awake() override { Publish(this, this); }
    // Withdrawn with its object, so the next case's world does not find the opener of the last
    // one.
    void OnDestroy() override { Withdraw(this); }
    void OpenCrate(Crate* crate) override { opened.push_back(crate); }
    std::vector<Crate*> opened;
};

TEST(UIGameTest, ATapOpensACrateWithinTwentyMetresOnly) {
    struct Case {
        const char* what;
        float faceAt;
        bool crate;
        bool opens;
    };
    // The tap's ray starts on the camera's near plane, as the engine's screen rays do.
    for (const Case& c : {Case{"crate 19.5 m along the ray", 19.5f, true, true},
                          Case{"crate 20.5 m along the ray", 20.5f, true, false},
                          Case{"a box without a crate", 10.0f, false, false}}) {
        SCOPED_TRACE(c.what);
        HudWorld w;
        eng::GameObject* cam = eng::GameObject::Create("Camera");
        cam->tag = "MainCamera";
        const float nearPlane = cam->AttachComponent<eng::Camera>()->nearDistance;
        eng::GameObject* box = eng::GameObject::Create("Box");
        // The box is 1 m deep, so its centre lies 0.5 m behind the face the ray meets. For 19.5
        // the centre is 20 m past the near plane and the face 19.5 m past it, which is the
        // distance the ray measures.
        box->transform()->SetPosition(eng::Vector3(0.0f, 0.0f, nearPlane + c.faceAt + 0.5f));
        box->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(1.0f);
        Crate* crate = c.crate ? box->AttachComponent<Crate>() : nullptr;
        auto* opener = eng::GameObject::Create("Crates")->AttachComponent<CrateLog>();
        w.rt.Step();
        // The middle of the 1280 by 720 screen HudWorld sets, so the ray runs straight ahead from
        // the unmoved camera to the box.
        w.game->OnTap(eng::Vector2(640.0f, 360.0f));
        // Checked in every case, so a crate left shut is known to have been hit and refused, not
        // missed.
        EXPECT_NEAR(w.game->hit.distance, c.faceAt, 0.01f) << "the tap's ray hit the box";
        EXPECT_EQ(opener->opened, c.opens ? std::vector<Crate*>{crate} : std::vector<Crate*>{});
    }
}

TEST(UIGameTest, TheTestVersionLabelShowsOnlyInTestingMode) {
    for (bool testing : {false, true}) {
        SCOPED_TRACE(testing ? "testing mode" : "normal play");
        // The mode goes in through the constructor because it must be set before the HUD is made.
        HudWorld w(2048, testing);
        EXPECT_EQ(w.Shown("TestVersion"), testing);
        if (testing) {
            EXPECT_EQ(w.game->labelTestVersion->text, "TEST v" + eng::Application::Version());
        }
    }
}

TEST(UIGameTest, TheFinishAndCompletedPanelsHideOnTheirWayBackToTheGarage) {
    HudWorld w;
    // Both panels are switched on by hand first, so the hiding checked below is the work of the
    // two click handlers.
    w.game->uiPanelTrailFinish->SetActivation(true);
    w.game->uiPanelTaskCompleted->SetActivation(true);
    w.game->OnClickTrailFinish();
    w.game->OnClickOkTaskCompleted();
    EXPECT_FALSE(w.Shown("TrailFinish"));
    EXPECT_FALSE(w.Shown("TaskCompleted"));
}

}  // namespace
}  // namespace offroad::test
