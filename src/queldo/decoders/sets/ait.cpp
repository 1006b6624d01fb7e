// The descriptors of the application information table (TS 102 809, TS 102 812).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

void DecodeApplicationProfiles(FieldCursor& in) {
    const auto loop = in.Limit(in.Length("Application Profiles Length"));
    while (in.HasMore()) {
        const auto profile = in.Group("Application Profile Info");
        profile.ShowValueOf(in.Value("Application Profile", 16));
        in.Value("Major Version", 8);
        in.Value("Minor Version", 8);
        in.Value("Micro Version", 8);
    }
}

void DecodeApplication(FieldCursor& in) {
    DecodeApplicationProfiles(in);
    in.Flag("Service Bound Flag");
    in.Value("Visibility", 2);
    in.Reserved(5);
    in.Value("Application Priority", 8);
    ByteList(in, "Transport Protocol Labels", "Transport Protocol Label", in.BytesLeft());
}

void DecodeApplicationName(FieldCursor& in) {
    MultilingualNames(in, "Application Name Info", "Application Name Length", "Application Name");
}

void DecodeTransportProtocol(FieldCursor& in) {
    in.Value("Protocol ID", 16);
    in.Value("Transport Protocol Label", 8);
    ByteList(in, "Selectors", "Selector Byte", in.BytesLeft());
}

void DecodeDvbJApplication(FieldCursor& in) {
    while (in.HasMore()) {
        OptionalBytes(in, "Parameter Length", "Parameter Bytes");
    }
}

void DecodeDvbJLocation(FieldCursor& in) {
    OptionalBytes(in, "Base Directory Length", "Base Directory Bytes");
    if (in.HasMore()) OptionalBytes(in, "Classspath Extension Length", "Classspath Extension Bytes");
    RemainingValue(in, "Initial Class Byte");
}

void DecodeApplicationIdentifier(FieldCursor& in) {
    const auto identifier = in.Group("Application Identifier");
    in.Value("Organisation ID", 32);
    in.Value("Application ID", 16);
}

void DecodeExternalAuthorisation(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Application Info");
        DecodeApplicationIdentifier(in);
        in.Value("Application Priority", 8);
    }
}

void DecodeApplicationRecording(FieldCursor& in) {
    in.Flag("Scheduled Recording Flag");
    in.Flag("Trick Mode Aware Flag");
    in.Flag("Time Shift Flag ");
    in.Flag("Dynamic Flag ");
    in.Flag("AV Synced Flag");
    in.Flag("Initiating Replay Flag ");
    in.Reserved(2);
    for (uint64_t labels = in.Count("Label Count", 8); labels > 0; --labels) {
        const auto label = in.Group("Label Info");
        SizedText(in, "Label Length", "Label Text");
        in.Value("Storage Properties", 2);
        in.Reserved(6);
    }
    ByteList(in, "Component Tag List", "Component Tag", in.Length("Component Tag List Length"));
    in.DumpDataBytes("Private Data", in.Length("Private Length"));
    if (in.HasMore()) in.Reserved(in.BitsLeft());
}

void DecodeHtmlApplication(FieldCursor& in) {
    in.Value("Parameter Bytes", in.BitsLeft());
}

void DecodeHtmlLocation(FieldCursor& in) {
    OptionalBytes(in, "Physical Root Length", "Physical Root Bytes");
    RemainingValue(in, "Initial Path Bytes");
}

void DecodeHtmlBoundary(FieldCursor& in) {
    OptionalBytes(in, "Label Length", "Label Bytes");
    RemainingValue(in, "Regular Expression Bytes");
}

void DecodeApplicationIcons(FieldCursor& in) {
    SizedBytes(in, "Icon Locator Length", "Icon Locator Bytes");
    in.Count("Icon Flags", 16);
    in.Reserved(in.BitsLeft());
}

void DecodePrefetch(FieldCursor& in) {
    in.Value("Transport Protocol Label", 8);
    while (in.HasMore()) {
        const auto entry = in.Group("Label Info");
        const size_t length = in.Length("Label Length");
        if (length > 0) entry.ShowValueOf(in.String8("Label", length));
        const Field priority = in.Value("Prefetch Priority", 8);
        if (length == 0) entry.ShowValueOf(priority);
    }
}

void DecodeDiiLocation(FieldCursor& in) {
    in.Value("Transport Protocol Label", 8);
    while (in.HasMore()) {
        const auto entry = in.Group("DII Info");
        in.Reserved(1);
        entry.ShowValueOf(in.Value("DII Identification", 15));
        in.Value("Association Tag", 16);
    }
}

void DecodeApplicationStorage(FieldCursor& in) {
    in.Value("Storage Property", 8);
    in.Value("Not Launchable From Broadcast", 1);
    in.Value("Launchable_completely From Cache", 1);
    in.Value("Is Launchable With Older Version", 1);
    in.Reserved(5);
    in.Reserved(1);
    in.Value("Version", 31);
    in.Value("Priority", 8);
}

void DecodeGraphicsConstraints(FieldCursor& in) {
    in.Reserved(5);
    in.Value("Can Run Without Visible UI", 1);
    in.Value("Handles Configuration Changed", 1);
    in.Value("Handles Externally Controlled Video", 1);
    in.Value("Graphics Configuration Bytes", in.BitsLeft());
}

void DecodeSimpleLocation(FieldCursor& in) {
    in.Value("Initial Path Bytes", in.BitsLeft());
}

void DecodeApplicationUsage(FieldCursor& in) {
    in.Value("Usage Type", 8);
}

void DecodeSimpleBoundary(FieldCursor& in) {
    for (uint64_t extensions = in.Count("Boundary Extension Count", 8); extensions > 0; --extensions) {
        const auto entry = in.Group("Boundary Extension Info");
        entry.ShowValueOf(SizedBytes(in, "Boundary Extension_Length", "Boundary Extension Byte"));
    }
}

template <size_t AddressBits>
void DecodeRouting(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Routing Info");
        entry.ShowValueOf(in.Value("Component Tag", 8));
        in.Value("Address", AddressBits);
        in.Value("Port Number", 16);
        in.Value("Address Mask", AddressBits);
    }
}

constexpr DescriptorSyntax kDescriptors[] = {
    {0x00, "Application Descriptor", DecodeApplication},
    {0x01, "Application Name Descriptor", DecodeApplicationName},
    {0x02, "Transport Protocol Descriptor", DecodeTransportProtocol},
    {0x03, "DVB-J Application Descriptor", DecodeDvbJApplication},
    {0x04, "DVB-J Application Location Descriptor", DecodeDvbJLocation},
    {0x05, "External Application Authorisation Descriptor", DecodeExternalAuthorisation},
    {0x06, "Application Recording Descriptor", DecodeApplicationRecording},
    {0x08, "DVB-HTML Application Descriptor", DecodeHtmlApplication},
    {0x09, "DVB-HTML Application Location Descriptor", DecodeHtmlLocation},
    {0x0A, "DVB-HTML Application Boundary Descriptor", DecodeHtmlBoundary},
    {0x0B, "Application Icons Descriptor", DecodeApplicationIcons},
    {0x0C, "Pre-fetch Descriptor", DecodePrefetch},
    {0x0D, "DII Location Descriptor", DecodeDiiLocation},
    {0x10, "Application Storage Descriptor", DecodeApplicationStorage},
    {0x14, "Graphics Constraints Descriptor", DecodeGraphicsConstraints},
    {0x15, "Simple Application Location Descriptor", DecodeSimpleLocation},
    {0x16, "Application Usage Descriptor", DecodeApplicationUsage},
    {0x17, "Simple Application Boundary Descriptor", DecodeSimpleBoundary},
};

constexpr DescriptorSyntax kRoutingDescriptors[] = {
    {0x06, "Routing Descriptor IPv4", DecodeRouting<32>},
    {0x07, "Routing Descriptor IPv6", DecodeRouting<128>},
};

}  // namespace

SyntaxTable AitDescriptors() {
    return kDescriptors;
}

SyntaxTable AitRoutingDescriptors() {
    return kRoutingDescriptors;
}

}  // namespace strevan
