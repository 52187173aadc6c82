# Sourced by the scripts that build or run the sanitizer build (build-asan/): any sanitizer report
# fails the process, leaks included. Only the leaks listed in tests/sanitizer/lsan.supp (in the
# system's and Qt's own libraries, not in korbly's code) are suppressed.
_korbly_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$_korbly_root/tests/sanitizer/lsan.supp:print_suppressions=0}"
unset _korbly_root
