# Read by ctest after every suite's discovered tests. A parallel run starts the tests of a higher
# COST first: on a fresh build folder ctest knows no times of its own (it keeps them for later runs
# in Testing/Temporary/CTestCostData.txt), and without these the longest tests, declared last,
# would start last and run on alone at the end. A test that runs several game programs at once
# holds as many of ctest's PROCESSORS, so a run of `-j N` does not put more than N of them to work.
# Costs are the seconds each took in a full run of `-j 4` on a loaded machine (the tests of 45 s
# and more); only their order matters. Rows of a test-name pattern, a property and its value;
# every row that matches a test applies, a later one over an earlier.
set(glh_test_settings
  "^ProgramStartUpTest\\." COST 55
  "^ProgramStartUpTest\\.ALongAbsence" COST 106
  "^EachBonus/BonusSessionSimulation\\." COST 85
  "^PackLoad\\.WhatATakenAwayAssetBreaks" COST 87
  "^Shipped/ShippedAgreementTest\\." COST 75
  "^SteeringServerTest\\.(ANewPlayerThroughTheTutorial|APlayerWhoGainsSoon)" COST 75
  "^GameMachineServerTest\\.TheServerHoldsTheCoins" COST 71
  "^JackpotHostRun\\." COST 65
  "^MachineRunTest\\.TapsSpinTheMachine" COST 63
  "^StrictTour\\.TheNewPlayersRoad" COST 62
  "^TourReplay\\." COST 62
  "^MachinePlayTest\\.CoinsAreConservedOverFiveHundred" COST 51
  "^DailyBonusHostRunTest\\." COST 50
  "^GameMachineTest\\.CoinsAreConservedOverScripted" COST 47
  # Three tour programs at once, each with a server of its own; one of them short.
  "^TourReplay\\." PROCESSORS 2
)
list(LENGTH glh_test_settings glh_count)
math(EXPR glh_last "${glh_count} - 1")
get_cmake_property(glh_variables VARIABLES)
foreach(glh_variable IN LISTS glh_variables)
  if(NOT glh_variable MATCHES "_tests_TESTS$")
    continue()
  endif()
  foreach(glh_test IN LISTS ${glh_variable})
    foreach(glh_at RANGE 0 ${glh_last} 3)
      list(GET glh_test_settings ${glh_at} glh_pattern)
      if(glh_test MATCHES "${glh_pattern}")
        math(EXPR glh_property_at "${glh_at} + 1")
        math(EXPR glh_value_at "${glh_at} + 2")
        list(GET glh_test_settings ${glh_property_at} glh_property)
        list(GET glh_test_settings ${glh_value_at} glh_value)
        set_tests_properties("${glh_test}" PROPERTIES ${glh_property} ${glh_value})
      endif()
    endforeach()
  endforeach()
endforeach()
