# SPDX-FileCopyrightText: 2026 Quillmoor
# SPDX-License-Identifier: MIT
# Windows: the money tests that hold there, under Wine. Wine takes the user's
# locale from LC_ALL or LANG alone (never LC_MONETARY) and has no "C" locale
# without a currency, so the C library's locale cases have no counterpart.
quillmoor_gtest(money_test
    SOURCES CurrencyTest.cpp
    LIBRARIES quillmoor_money)

# The user's settings against Windows' own formatting of the same numbers,
# a process per locale, as the settings are read once.
add_executable(windows_regional_test WindowsRegionalTest.cpp)
target_link_libraries(windows_regional_test PRIVATE quillmoor_money quillmoor_testsupport GTest::gtest GTest::gmock)
quillmoor_warnings(windows_regional_test)

# Each case: the locale Windows must have taken, then the environment.
function(windows_regional name locale)
    quillmoor_add_test(NAME money.windowsRegional.${name} COMMAND windows_regional_test ${locale} ${ARGN})
endfunction()
# With the fixed texts a user reads.
foreach(locale en_US de_DE)
    string(REPLACE _ - windows_name ${locale})
    windows_regional(${locale} ${windows_name})
    set_tests_properties(money.windowsRegional.${locale} PROPERTIES ENVIRONMENT "LC_ALL=;LANG=${locale}.UTF-8")
endforeach()
# Other decimals, signs, separators and groups, against Windows' own.
foreach(locale fr_FR de_CH ja_JP ar_KW ru_RU hi_IN)
    string(REPLACE _ - windows_name ${locale})
    windows_regional(${locale} ${windows_name} --gtest_filter=-*FixedTexts*)
    set_tests_properties(money.windowsRegional.${locale} PROPERTIES ENVIRONMENT "LC_ALL=;LANG=${locale}.UTF-8")
endforeach()
windows_regional(lc_all_wins de-DE)
set_tests_properties(money.windowsRegional.lc_all_wins PROPERTIES ENVIRONMENT "LC_ALL=de_DE.UTF-8;LANG=en_US.UTF-8")
