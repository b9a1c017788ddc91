-- Test-only authentication for the chat server of the tests and the demo. A numeric account
-- exists; its password is the first 20 hex digits of MD5(account .. token .. timeTag) for one of
-- the configured tokens (zarvtest_tokens = { ["10086"] = "token" }) and the timeTag (whole Unix
-- seconds, decimal) the client sent with its auth element, when that time lies within the last
-- zarvtest_window seconds (300 unless set) or at most zarvtest_ahead seconds ahead (5 unless set:
-- the demo's simulated phone runs on a clock that jumps over idle time, ahead of this server's).
local new_sasl = require "util.sasl".new;
local md5 = require "util.hashes".md5;

local tokens = module:get_option("zarvtest_tokens", {});
local window = module:get_option_number("zarvtest_window", 300);
local ahead = module:get_option_number("zarvtest_ahead", 5);

-- The timeTag attribute of the auth element, kept on the session for the password check (this
-- runs before the SASL module takes the element).
module:hook("stanza/urn:ietf:params:xml:ns:xmpp-sasl:auth", function(event)
	event.origin.zarvtest_time_tag = event.stanza.attr.timeTag;
end, 10);

local provider = {};

local function numeric(username)
	return type(username) == "string" and username:match("^%d+$") ~= nil;
end

function provider.test_password(username, password, time_tag)
	if not numeric(username) or type(password) ~= "string" or #password ~= 20 then
		return nil, "Auth failed";
	end
	local token = tokens[username];
	local t = type(time_tag) == "string" and time_tag:match("^%d+$") and tonumber(time_tag);
	if not token or not t then return nil, "Auth failed"; end
	local now = os.time();
	if t < now - window or t > now + ahead then return nil, "Auth failed"; end
	-- The password is made of the very text sent as timeTag.
	if md5(username .. token .. time_tag, true):sub(1, 20) == password then
		return true;
	end
	return nil, "Auth failed";
end

function provider.user_exists(username)
	return numeric(username);
end

function provider.get_password() return nil, "Not supported"; end
function provider.set_password() return nil, "Not supported"; end
function provider.create_user() return nil, "Not supported"; end
function provider.delete_user() return nil, "Not supported"; end
function provider.users() return function() return nil; end; end

function provider.get_sasl_handler(session)
	return new_sasl(module.host, {
		plain_test = function(_, username, password)
			return provider.test_password(username, password, session and session.zarvtest_time_tag), true;
		end;
	});
end

module:provides("auth", provider);
