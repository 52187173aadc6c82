// The widget library; its pages live beside this file.
namespace korbly {
} // namespace korbly
