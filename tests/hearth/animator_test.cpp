/*
 * Drives an animator loaded from JSON content through its parameters, transitions, layers and
 * events. The fixture writes a creature template, instantiates it and steps the world in frames of
 * 1/60 s; clips move on only in those steps. Results are read from two sides: the receiver
 * component notes the handler calls that reach it, and the animator's History() keeps what was set
 * and fired, with the time. The last test needs no creature: it loads scenes with a broken
 * controller and checks where the error is reported.
 */
#include "hearth/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/resources.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace hearth_test {

// Takes the animation events of its object and notes each call.
class AnimatorTestReceiver : public hearth::Behaviour {
  HEARTH_TYPE(AnimatorTestReceiver, hearth::Behaviour)
 public:
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Sound(std::string name) { calls.push_back("Sound " + name); }
  // Multiplied by 10 and cut to a whole number, so 1.5 is noted as "Push 15" without a run of
  // decimals.
  void Push(float force) { calls.push_back("Push " + std::to_string(static_cast<int>(force * 10))); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // Switches the animator off from within one of its own events, for the test of a frame that is
  // cut short.
  void Stop() {
    calls.push_back("Stop");
    GetComponent<hearth::Animator>()->SetEnabled(false);
  }
};

// Events find their handler by these names, so they must match the m_FunctionName entries in the
// controller. The parameter type of the method fits the event's string, float or int value.
HEARTH_REGISTER(AnimatorTestReceiver) {
  fields.Handler("Hit", &AnimatorTestReceiver::Hit);
  fields.Handler("Sound", &AnimatorTestReceiver::Sound);
  fields.Handler("Push", &AnimatorTestReceiver::Push);
  fields.Handler("Count", &AnimatorTestReceiver::Count);
  fields.Handler("Stop", &AnimatorTestReceiver::Stop);
}

}  // namespace hearth_test

namespace {

using hearth::Animator;
using hearth::AnimatorRecordKind;
using Type = hearth::AnimatorControllerParameterType;

constexpr double kFrame = 1.0 / 60;

// A creature's animator as its template declares it: idle and run by a flag, a swing by a
// trigger with a blow 0.35 s in, and an upper-body layer that starts switched off.
const char* kSwinger = R"({ "name": "Swinger", "components": [
  { "type": "AnimatorTestReceiver" },
  { "type": "Animator", "m_Controller": {
    "m_Parameters": [ { "m_Name": "Run", "m_Type": "Bool" }, { "m_Name": "Attack", "m_Type": "Trigger" },
                      { "m_Name": "Speed", "m_Type": "Float", "m_DefaultFloat": 1.5 },
                      { "m_Name": "Stance", "m_Type": "Int", "m_DefaultInt": 2 } ],
    "m_Clips": [ { "m_Name": "Idle", "m_Length": 2, "m_Loop": true },
                 { "m_Name": "Run", "m_Length": 0.5, "m_Loop": true,
                   "m_Events": [ { "m_Time": 0.1, "m_FunctionName": "Count", "m_IntParameter": 7 } ] },
                 { "m_Name": "Swing", "m_Length": 0.8, "m_Events": [
                     { "m_Time": 0, "m_FunctionName": "Sound", "m_StringParameter": "Woosh" },
                     { "m_Time": 0.35, "m_FunctionName": "Hit" },
                     { "m_Time": 0.8, "m_FunctionName": "Push", "m_FloatParameter": 1.5 } ] },
                 { "m_Name": "Wave", "m_Length": 1, "m_Events": [ { "m_Time": 0.5, "m_FunctionName": "Hit" } ] } ],
    "m_Layers": [
      { "m_Name": "Base Layer", "m_DefaultClip": "Idle", "m_Transitions": [
          { "m_To": "Swing", "m_Duration": 0.1, "m_Conditions": [ { "m_Parameter": "Attack", "m_Mode": "If" } ] },
          { "m_From": "Idle", "m_To": "Run", "m_Conditions": [ { "m_Parameter": "Run", "m_Mode": "If" },
                                                               { "m_Parameter": "Speed", "m_Mode": "Greater", "m_Threshold": 1 } ] },
          { "m_From": "Run", "m_To": "Idle", "m_Conditions": [ { "m_Parameter": "Run", "m_Mode": "IfNot" } ] },
          { "m_From": "Swing", "m_To": "Idle", "m_HasExitTime": true, "m_ExitTime": 1 } ] },
      { "m_Name": "Upper Body", "m_DefaultWeight": 0 } ] } } ] })";

class AnimatorTest : public ::testing::Test {
 protected:
  // The template file has to be written before LoadTemplate asks for it. The three pointers then
  // refer to the instance in the world, not to the template.
  AnimatorTest() {
    content.Write("templates/Creatures/Swinger.json", kSwinger);
    const hearth::ObjectTemplate* swinger = world.GetResources().LoadTemplate("Creatures/Swinger");
    EXPECT_NE(swinger, nullptr);
    object = hearth::Instantiate(*swinger);
    animator = object->GetComponent<Animator>();
    receiver = object->GetComponent<hearth_test::AnimatorTestReceiver>();
  }
  void Advance(double seconds) {
    // Rounds to whole frames, so 0.3 s is 18 steps even if the division comes out slightly below
    // 18.
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kFrame)); ++frame) world.Step(kFrame);
  }
  // Unlike the receiver's list, this comes from the animator's own record and gives the bare
  // function names without their values.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const hearth::AnimatorRecord& record : animator->History())
      if (record.kind == AnimatorRecordKind::Event) names.push_back(record.name);
    return names;
  }

  // Declared before the world, which takes its root from it and, being destroyed in reverse order,
  // is gone before the content is.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
  hearth::LogCapture capture;
  hearth::GameObject* object = nullptr;
  Animator* animator = nullptr;
  hearth_test::AnimatorTestReceiver* receiver = nullptr;
};

// Names are matched exactly, so "run" does not find "Run". Asking with a type as well fails when
// the name exists under another type, as for "Run" as a trigger.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndAreFoundByNameAndType) {
  struct Case {
    const char* name;
    Type type;
    bool byName;
    bool byNameAndType;
  };
  const Case cases[] = {{"Run", Type::Bool, true, true},       {"Run", Type::Trigger, true, false},
                        {"Attack", Type::Trigger, true, true}, {"Speed", Type::Float, true, true},
                        {"Stance", Type::Int, true, true},     {"run", Type::Bool, false, false},
                        {"Walk", Type::Bool, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(animator->ParameterExists(c.name), c.byName);
    EXPECT_EQ(animator->ParameterExists(c.name, c.type), c.byNameAndType);
  }
  EXPECT_FALSE(animator->GetBool("Run"));
  EXPECT_FALSE(animator->GetTrigger("Attack"));
  EXPECT_EQ(animator->GetFloat("Speed"), 1.5f);
  EXPECT_EQ(animator->GetInteger("Stance"), 2);
  EXPECT_EQ(animator->CurrentClip(0), "Idle");
  // The upper layer names no default clip, so it has none to report, and its name still resolves
  // to index 1.
  EXPECT_EQ(animator->CurrentClip(1), "");
  EXPECT_EQ(animator->LayerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("Upper Body"), 1);
  EXPECT_EQ(animator->GetLayerName(0), "Base Layer");
  EXPECT_EQ(animator->GetLayerIndex("Legs"), -1);
  EXPECT_EQ(animator->GetLayerWeight(0), 1);
  EXPECT_EQ(animator->GetLayerWeight(1), 0);

  hearth::GameObject& bare = hearth::GameObject::Create("Bare");
  EXPECT_FALSE(bare.AddComponent<Animator>()->ParameterExists("Run")) << "an animator without parameters has none";
}

// Eight calls leave five records: the three with an unknown name or the wrong type change nothing
// and are not recorded.
TEST_F(AnimatorTest, WhatScriptsSetIsKeptInOrderAndUnknownNamesChangeNothing) {
  // Moves the clock off 0, so that the time stamp checked below is one frame and could not be a
  // value left unset.
  world.Step(kFrame);
  animator->SetBool("Run", true);
  animator->SetFloat("Speed", 0.25f);
  animator->SetInteger("Stance", -1);
  animator->SetTrigger("Attack");
  animator->ResetTrigger("Attack");
  animator->SetBool("Walk", true);    // not a parameter
  animator->SetBool("Attack", true);  // a trigger, not a bool
  animator->SetBool("Walk", false);   // reported once only

  struct Expected {
    AnimatorRecordKind kind;
    const char* name;
    const char* value;
  };
  // Values are recorded as text, floats without trailing zeros. ResetTrigger is recorded as
  // "false".
  const Expected expected[] = {{AnimatorRecordKind::SetBool, "Run", "true"},
                               {AnimatorRecordKind::SetFloat, "Speed", "0.25"},
                               {AnimatorRecordKind::SetInteger, "Stance", "-1"},
                               {AnimatorRecordKind::SetTrigger, "Attack", "true"},
                               {AnimatorRecordKind::ResetTrigger, "Attack", "false"}};
  ASSERT_EQ(animator->History().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(animator->History()[i].kind, expected[i].kind) << i;
    EXPECT_EQ(animator->History()[i].name, expected[i].name) << i;
    EXPECT_EQ(animator->History()[i].value, expected[i].value) << i;
    EXPECT_NEAR(animator->History()[i].time, kFrame, 1e-9) << "stamped with the game clock";
  }
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_EQ(animator->GetInteger("Stance"), -1);
  EXPECT_FALSE(animator->GetTrigger("Attack"));
  // One warning for 'Walk', though it was set twice, and one for 'Attack' used with the wrong
  // type.
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning), 2u);
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Warning, "no parameter named 'Walk'"));
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Warning, "no parameter of that type named 'Attack'"));
}

// Swing has events at 0, at 0.35 s and at 0.8 s, its very end. The test walks up to each time and
// checks that the event comes neither early nor twice.
TEST_F(AnimatorTest, APlayedClipFiresEachEventOnceAsTimePassesItToTheObjectsHandlers) {
  // Has the same handlers on another object, to show that events are not sent to the whole world.
  hearth::GameObject& bystander = hearth::GameObject::Create("Bystander");
  auto* other = bystander.AddComponent<hearth_test::AnimatorTestReceiver>();
  world.Step(kFrame);
  ASSERT_TRUE(animator->Play("Swing"));
  const double started = world.GetClock().now;
  world.Step(kFrame);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Sound Woosh"})) << "an event at 0 fires as the clip starts";
  // 18 frames after the first make 19, or about 0.317 s; the 3 frames that follow bring it to
  // about 0.367 s, just past the hit at 0.35.
  Advance(0.3);
  EXPECT_EQ(receiver->calls.size(), 1u) << "0.32 s in: not yet";
  Advance(0.05);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Sound Woosh", "Hit"}));
  Advance(1);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Sound Woosh", "Hit", "Push 15"})) << "each once";
  EXPECT_TRUE(other->calls.empty()) << "only the animator's own object hears it";

  // An event is seen only at a step, so its time may lie after 0.35 s by less than two frames, but
  // not before.
  for (const hearth::AnimatorRecord& record : animator->History()) {
    if (record.kind != AnimatorRecordKind::Event || record.name != "Hit") continue;
    EXPECT_GE(record.time - started, 0.35 - 1e-9);
    EXPECT_LT(record.time - started, 0.35 + 2 * kFrame) << "in the frame the time passed";
  }
  // An unknown clip and a layer that does not exist are both refused with false.
  EXPECT_FALSE(animator->Play("Dance"));
  EXPECT_FALSE(animator->Play("Swing", 5));
}

// The default Speed of 1.5 meets the second condition of the transition, so setting Run is enough
// to leave Idle. The events come at about 0.1, 0.6, 1.1 and 1.6 s; the fifth would be due at 2.1.
TEST_F(AnimatorTest, ALoopingClipFiresItsEventsEveryRound) {
  animator->SetBool("Run", true);
  Advance(2);  // 0.5 s a round, the event 0.1 s into each
  EXPECT_EQ(animator->CurrentClip(), "Run");
  EXPECT_EQ(receiver->calls, std::vector<std::string>(4, "Count 7"));
  // The normalized time goes on counting through the rounds instead of falling back to 0: 2 s over
  // 0.5 s is 4.
  EXPECT_NEAR(animator->NormalizedTime(), 4, 0.05f);
}

// Transitions are looked at in a step, so a parameter set now shows in the clip only after the
// next frame.
TEST_F(AnimatorTest, TransitionsFollowParametersUseUpTriggersAndLeaveAtTheirExitTime) {
  world.Step(kFrame);
  animator->SetBool("Run", true);
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Run");
  animator->SetBool("Run", false);
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Idle");
  // Below the threshold of 1, so Run alone no longer suffices.
  animator->SetFloat("Speed", 0.5f);
  animator->SetBool("Run", true);
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Idle") << "every condition must hold";
  // Taken back first, so that only the trigger can cause the next change.
  animator->SetBool("Run", false);

  animator->SetTrigger("Attack");
  // The transition to Swing names no starting clip and so applies from Idle too. It takes the
  // trigger with it; a trigger left set could start the swing again.
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Swing");
  EXPECT_FALSE(animator->GetTrigger("Attack")) << "used up by the transition";
  EXPECT_TRUE(animator->IsInTransition());
  Advance(0.2);
  EXPECT_FALSE(animator->IsInTransition()) << "the cross-fade took 0.1 s";
  EXPECT_EQ(animator->CurrentClip(), "Swing") << "no restart without a new trigger";
  // 1 + 12 + 39 frames make about 0.87 s, past the clip's 0.8 s, so the transition with exit time
  // 1 has been taken and all three events have fired.
  Advance(0.65);
  EXPECT_EQ(animator->CurrentClip(), "Idle") << "back once the swing has played through";
  EXPECT_EQ(Events(), (std::vector<std::string>{"Sound", "Hit", "Push"}));

  animator->SetTrigger("Attack");
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Swing");
  Advance(0.2);
  animator->SetTrigger("Attack");
  world.Step(kFrame);
  EXPECT_EQ(animator->CurrentClip(), "Swing");
  // The swing is a little over 0.2 s in, and 0.2 of 0.8 is 0.25; after a restart the value would
  // be close to 0.
  EXPECT_GT(animator->NormalizedTime(), 0.25f) << "a swing from any clip does not restart itself unless allowed";
  EXPECT_TRUE(animator->GetTrigger("Attack")) << "so the trigger waits";
}

// Weights are held to 0 to 1, so 3 becomes 1 and -1 becomes 0, and the first layer ignores the
// value it is given.
TEST_F(AnimatorTest, LayerWeightsAreClampedAndALayerThatWeighsNothingFiresNoEvents) {
  animator->SetLayerWeight(1, 3);
  EXPECT_EQ(animator->GetLayerWeight(1), 1);
  animator->SetLayerWeight(1, -1);
  EXPECT_EQ(animator->GetLayerWeight(1), 0);
  animator->SetLayerWeight(0, 0.2f);
  EXPECT_EQ(animator->GetLayerWeight(0), 1) << "the first layer always weighs 1";

  // The wave has its event at 0.5 s, so a full second would have fired it if the layer had any
  // weight.
  ASSERT_TRUE(animator->Play("Wave", 1));
  Advance(1);
  EXPECT_TRUE(receiver->calls.empty());
  EXPECT_EQ(animator->CurrentClip(1), "Wave") << "it still plays";
  animator->SetLayerWeight(1, 0.5f);
  // Played again because the first run has already passed the event, and this clip does not loop.
  ASSERT_TRUE(animator->Play("Wave", 1));
  Advance(1);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Hit"}));
  EXPECT_EQ(animator->CurrentClip(0), "Idle") << "layers play apart";
}

// Being switched off holds the clip where it is rather than dropping it: the swing asked for
// before resumes from 0 and still fires its event at time 0.
TEST_F(AnimatorTest, AnAnimatorSwitchedOffStandsStillAndEventsWithoutReceiversAreReportedOnce) {
  ASSERT_TRUE(animator->Play("Swing"));
  animator->SetEnabled(false);
  Advance(1);
  EXPECT_TRUE(receiver->calls.empty());
  EXPECT_EQ(animator->NormalizedTime(), 0);
  animator->SetEnabled(true);
  // 0.5 s passes the events at 0 and 0.35 but not the one at 0.8, so Push takes no part in this
  // test.
  Advance(0.5);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Sound Woosh", "Hit"}));

  receiver->SetEnabled(false);
  ASSERT_TRUE(animator->Play("Swing"));
  Advance(0.5);
  ASSERT_TRUE(animator->Play("Swing"));
  Advance(0.5);
  EXPECT_EQ(receiver->calls.size(), 2u) << "a disabled behaviour hears nothing";
  // Two swings send four events that nobody hears, yet each name is warned about only once.
  EXPECT_EQ(capture.Count(hearth::LogLevel::Warning), 2u) << "Sound and Hit, each reported once";
  EXPECT_TRUE(capture.Contains(hearth::LogLevel::Warning, "event 'Hit' has no receiver on '/Swinger(Clone)'"));
}

TEST_F(AnimatorTest, AHandlerThatSwitchesTheAnimatorOffStopsTheRestOfTheFrame) {
  // Index 3 is the Wave clip. Its events are replaced on this instance so that the one that
  // switches the animator off comes before another in the same step.
  animator->m_Controller.m_Clips[3].m_Events = {{.m_Time = 0.2f, .m_FunctionName = "Stop"},
                                                {.m_Time = 0.3f, .m_FunctionName = "Hit"}};
  ASSERT_TRUE(animator->Play("Wave"));
  world.Step(0.5);  // both events within one long frame
  // Hit at 0.3 s is also due within the step of 0.5 s, so the animator has to check that it is
  // still enabled between one event and the next.
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Stop"}));
  EXPECT_FALSE(animator->IsEnabled());
}

TEST(AnimatorContent, AControllerWhoseNamesOrTestsDisagreeDoesNotLoad) {
  struct Case {
    const char* what;
    const char* controller;
    const char* pointer;
    const char* message;
  };
  // Each controller has a single fault. The pointer names the value at fault, or the whole
  // transition when something is absent from it; the message is only a part of the expected text.
  const Case cases[] = {
      {"a transition to no clip",
       R"({ "m_Clips": [ { "m_Name": "Idle" } ], "m_Layers": [ { "m_Transitions": [ { "m_To": "Idel", "m_HasExitTime": true } ] } ] })",
       "/m_Layers/0/m_Transitions/0/m_To", "no clip 'Idel'"},
      {"a condition on no parameter",
       R"({ "m_Clips": [ { "m_Name": "Idle" } ], "m_Layers": [ { "m_Transitions": [ { "m_To": "Idle",
            "m_Conditions": [ { "m_Parameter": "Run" } ] } ] } ] })",
       "/m_Layers/0/m_Transitions/0/m_Conditions/0/m_Parameter", "no parameter 'Run'"},
      {"a number test on a flag",
       R"({ "m_Parameters": [ { "m_Name": "Run", "m_Type": "Bool" } ], "m_Clips": [ { "m_Name": "Idle" } ],
            "m_Layers": [ { "m_Transitions": [ { "m_To": "Idle", "m_Conditions": [ { "m_Parameter": "Run", "m_Mode": "Greater" } ] } ] } ] })",
       "/m_Layers/0/m_Transitions/0/m_Conditions/0/m_Mode", "does not suit"},
      {"a transition that can never be taken",
       R"({ "m_Clips": [ { "m_Name": "Idle" } ], "m_Layers": [ { "m_Transitions": [ { "m_To": "Idle" } ] } ] })",
       "/m_Layers/0/m_Transitions/0", "a condition or an exit time"},
      {"two parameters of one name",
       R"({ "m_Parameters": [ { "m_Name": "Run", "m_Type": "Bool" }, { "m_Name": "Run", "m_Type": "Float" } ] })",
       "/m_Parameters/1/m_Name", "a second parameter 'Run'"},
      {"an event after the clip's end",
       R"({ "m_Clips": [ { "m_Name": "Swing", "m_Length": 0.8, "m_Events": [ { "m_Time": 0.9, "m_FunctionName": "Hit" } ] } ] })",
       "/m_Clips/0/m_Events/0/m_Time", "within the clip"},
      {"a clip of no length", R"({ "m_Clips": [ { "m_Name": "Swing", "m_Length": 0 } ] })", "/m_Clips/0/m_Length",
       "above 0"},
      {"a layer starting on no clip", R"({ "m_Layers": [ { "m_DefaultClip": "Idle" } ] })", "/m_Layers/0/m_DefaultClip",
       "no clip 'Idle'"},
      {"an unknown parameter type", R"({ "m_Parameters": [ { "m_Name": "Run", "m_Type": "Flag" } ] })",
       "/m_Parameters/0/m_Type", "unknown value 'Flag'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hearth_test::TempContent content;
    content.Write("build.json", R"({ "scenes": ["bad"] })");
    // The controller is put into a small scene with one object and one component, which is why the
    // reported pointers begin with /objects/0/components/0/m_Controller.
    content.Write("scenes/bad.json", std::string(R"({ "name": "bad", "objects": [ { "name": "Bad", "components": [
        { "type": "Animator", "m_Controller": )") +
                                         c.controller + " } ] } ] }");
    hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
    hearth::LogCapture capture;
    EXPECT_FALSE(world.LoadSceneNow("bad"));
    // Exactly one error, and the scene does not load at all; the fault must not be reported a
    // second time in other words.
    ASSERT_EQ(world.LastContentErrors().size(), 1u);
    EXPECT_EQ(world.LastContentErrors()[0].pointer, std::string("/objects/0/components/0/m_Controller") + c.pointer);
    EXPECT_NE(world.LastContentErrors()[0].message.find(c.message), std::string::npos)
        << world.LastContentErrors()[0].message;
  }
}

}  // namespace
