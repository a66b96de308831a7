// The site `blacklist add` keeps for a URL as the user typed it.
#pragma once

#include <optional>
#include <string>

namespace brisora::cli {

// The site of `url` (UTF-8, as typed), made as the black-list editor makes it (SiteNameFromUrl),
// or nothing with `error` saying why it is refused:
// - a control character: it would split the list's lines or drive the console;
// - a host with letters beyond ASCII is taken in its ASCII form ("xn--..."), the form in which
//   the URL cache holds such hosts; one that has no ASCII form is refused;
// - a '?' in the site: no host has one, and the console makes one of every character that its
//   code page lacks;
// - a site without an ASCII letter or digit ("." or "-"): it would match nearly every URL.
// An empty site is returned as it is, for the caller's own message.
std::optional<std::string> SiteFromTypedUrl(const std::string& url, std::string& error);

}  // namespace brisora::cli
