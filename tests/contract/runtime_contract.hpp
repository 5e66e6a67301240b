#pragma once

// The runtime's observable behaviours, written once against ShellRuntime and
// run against every backend: the fake of the unit tests and the GTK runtime
// under Xvfb. A backend for another desktop starts by instantiating it.
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, RuntimeContract, ::testing::Types<Backend>);
//
// where Backend is a default-constructible RuntimeBackend that makes a fresh
// runtime. Each case runs the runtime's loop itself.

#include "contract/contract_fixture.hpp"
#include "contract/loop_cases.hpp"
#include "contract/webview_cases.hpp"
#include "contract/window_cases.hpp"

namespace talvenor::contract {

REGISTER_TYPED_TEST_SUITE_P(
    RuntimeContract, PostedTasksRunOnceInOrderOnTheMainThread,
    AnExitRequestEndsRunWithTheFirstCodeAndLaterPostsAreRefused,
    TheLoopOutlivesItsLastWindowUntilTheShellEndsIt, ACloseRequestClosesNothingUntilTheShellClosesTheWindow,
    ClosingAWindowClosesTheWindowsThatBelongToIt, EachFieldOfTheWindowDescriptionShowsOnTheWindow,
    ACentredWindowHasItsFrameCentredInTheWorkArea, SizesPositionsAndBoundsSetLaterReadBack,
    HiddenShownAndFocusedWindows, AWindowReportsItsChangesToTheLoop,
    AShownWindowIsOnAMonitorOfTheScreenAtItsScale, ThePointerPutInAWindowReadsBackOnTheScreen,
    TheDockIsEveryWindowsTaskBarEntry, GoneWindowsAndWebViewsHaveNoHandle, AClosedWebViewLeavesItsWindowOpen,
    AWebViewFillsItsWindowAndFollowsItsSize, AWebViewLoadsItsUrlLastWithItsScriptsAndSchemesInPlace,
    SchemeHandlersAnswerWithStatusHeadersAndBody, AWebViewWithoutAUrlOrAtAboutBlankLoadsNothing,
    ScriptsRunInThePageAndAreDroppedOnceItsWebViewIsGone,
    MessagesComeFromTheBridgeWorldCreditedToTheirDocument);

#undef CONTRACT_NEEDS

}  // namespace talvenor::contract
