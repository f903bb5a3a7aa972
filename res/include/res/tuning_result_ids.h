#pragma once

// The tuning wizard's result dialog (PASS, REJECT or Cancel at the end of an AutoMode run).
namespace res::tuning_result {

enum : int {
  kTemplate = 201,
  kResultWord = 1249,   // the big coloured label
  kInstruction = 1250,  // what the operator does next
  kClose = 1251,        // "Close", shown for PASS only
  kDetail = 1252,       // read-only box with the failure text of a REJECT
};

}  // namespace res::tuning_result
